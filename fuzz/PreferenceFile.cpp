// The preference store: the input is the preferences file. Whatever the bytes, loading never crashes;
// a file that loads keeps every setting through a save and a second load, and is not moved aside then.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzFolder.h"
#include "game/app/PlayerPrefDatas.h"

using namespace Corvel;

namespace
{
bool SameStoredSettings(const PlayerPrefDatas& a, const PlayerPrefDatas& b)
{
    // enableOENotifications is never written, so it does not survive a save by design.
    return a.soundActive == b.soundActive && a.vibrationActive == b.vibrationActive &&
           a.sfxVolume == b.sfxVolume && a.musicVolume == b.musicVolume &&
           a.firstTimeOEPopup == b.firstTimeOEPopup;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Fuzz::FuzzFolder& folder = Fuzz::ProcessFolder();
    folder.Clear();
    const std::filesystem::path file = folder.path() / PreferenceStore::kFileName;
    Fuzz::WriteBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));

    PreferenceStore store(file);
    PlayerPrefDatas settings;
    settings.LoadDatas(store);
    if (!store.movedAside().empty())
    {
        if (!SameStoredSettings(settings, PlayerPrefDatas{}) || std::filesystem::exists(file))
        {
            Fuzz::Fail("a damaged preferences file left settings or the file behind");
        }
        return 0;
    }
    if (!settings.SaveDatas(store))
    {
        Fuzz::Fail("the loaded preferences could not be saved");
    }
    const PreferenceStore again(file);
    if (!again.movedAside().empty())
    {
        Fuzz::Fail("the preferences file the store wrote was moved aside as damaged");
    }
    PlayerPrefDatas reloaded;
    reloaded.LoadDatas(again);
    if (!SameStoredSettings(settings, reloaded))
    {
        Fuzz::Fail("the settings saved do not load again equal");
    }
    return 0;
}
