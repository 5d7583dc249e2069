/*
 * Moves the device settings between this struct and the preference store. Loading goes through two
 * helpers that look for the key first, so on a store with no keys the member defaults stand.
 * Saving sets its values first and calls Save once at the end, so one result covers the whole
 * write.
 */
#include "game/app/PlayerPrefDatas.h"

#include "engine/platform/PreferenceStore.h"
#include "game/app/PlayerPrefKey.h"

namespace Corvel
{

namespace
{
void ReadFlag(const PreferenceStore& store, std::string_view key, bool& flag)
{
    if (store.HasKey(key))
    {
        // The fallback is the flag's current value. A stored 0 gives false, while 1, 2 or -1 gives
        // true.
        flag = store.GetInt(key, flag ? 1 : 0) != 0;
    }
}

void ReadVolume(const PreferenceStore& store, std::string_view key, float& volume)
{
    if (store.HasKey(key))
    {
        volume = store.GetFloat(key, volume);
    }
}
} // namespace

void PlayerPrefDatas::LoadDatas(const PreferenceStore& store)
{
    ReadFlag(store, PlayerPrefKey::SoundActive, soundActive);
    ReadFlag(store, PlayerPrefKey::VibrationActive, vibrationActive);
    ReadVolume(store, PlayerPrefKey::SfxVolume, sfxVolume);
    ReadVolume(store, PlayerPrefKey::MusicVolume, musicVolume);
    ReadFlag(store, PlayerPrefKey::EnableOENotifications, enableOENotifications);
    ReadFlag(store, PlayerPrefKey::FirstTimeOEPopup, firstTimeOEPopup);
}

bool PlayerPrefDatas::SaveDatas(PreferenceStore& store) const
{
    store.SetInt(PlayerPrefKey::SoundActive, soundActive ? 1 : 0);
    store.SetInt(PlayerPrefKey::VibrationActive, vibrationActive ? 1 : 0);
    store.SetFloat(PlayerPrefKey::MusicVolume, musicVolume);
    store.SetFloat(PlayerPrefKey::SfxVolume, sfxVolume);
    store.SetInt(PlayerPrefKey::FirstTimeOEPopup, firstTimeOEPopup ? 1 : 0);
    return store.Save();
}

} // namespace Corvel
