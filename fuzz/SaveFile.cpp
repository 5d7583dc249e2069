// The save loader: the input is the save file on disk, and the input framed as a save file's payload
// (so the JSON reader sees mutated text past the frame's checksum). Whatever the bytes, loading never
// crashes, a file that verifies is never moved aside, and the record loaded saves and loads again
// equal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/SaveFraming.h"
#include "fuzz/FuzzFolder.h"
#include "game/app/GameDatas.h"
#include "game/app/SavedDatas.h"

using namespace Corvel;

namespace
{
constexpr std::size_t kSkinCategories = 2;
constexpr std::uint32_t kNow = 1700000000;

GameDatas Loaded(const std::filesystem::path& folder)
{
    GameDatas datas;
    datas.Configure(
        folder, nullptr, nullptr, [] { return kSkinCategories; }, [] { return kNow; });
    datas.LoadDatas();
    return datas;
}

int MovedAsideCount(const std::filesystem::path& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
        {
            ++count;
        }
    }
    return count;
}

void LoadSaveAndLoadAgain(const Fuzz::FuzzFolder& folder, std::string_view fileBytes)
{
    folder.Clear();
    Fuzz::WriteBytes(SavedDatas::Path(folder.path()), fileBytes);
    const bool verifies = SavedDatas::FromFileBytes(fileBytes, SavedDatas::FILENAME).ok;

    GameDatas first = Loaded(folder.path());
    const int movedAside = MovedAsideCount(folder.path());
    if (verifies && movedAside > 0)
    {
        Fuzz::Fail("a save file that verifies was moved aside as damaged");
    }
    const SavedDatas record = first.savedDatas();
    first.SetSavedDatas(record);
    if (!first.SaveDatas())
    {
        Fuzz::Fail("the loaded record could not be saved");
    }
    const std::string written = SavedDatas::ToFileBytes(record);
    const SavedDatasRead reread = SavedDatas::FromFileBytes(written, SavedDatas::FILENAME);
    if (!reread.ok)
    {
        Fuzz::Fail("the saved record does not verify");
    }

    const GameDatas second = Loaded(folder.path());
    if (MovedAsideCount(folder.path()) != movedAside)
    {
        Fuzz::Fail("a file the game wrote itself was moved aside as damaged");
    }
    if (!(second.savedDatas() == record))
    {
        Fuzz::Fail("the record saved does not load again equal");
    }
    if (SavedDatas::ToFileBytes(second.savedDatas()) != written)
    {
        Fuzz::Fail("saving the reloaded record writes other bytes");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Fuzz::FuzzFolder& folder = Fuzz::ProcessFolder();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LoadSaveAndLoadAgain(folder, bytes);
    LoadSaveAndLoadAgain(folder, SaveFraming::Encode(bytes));
    return 0;
}
