#pragma once

namespace Corvel
{

class PreferenceStore;

/// The device settings, kept in the preference store rather than the save file so they stay with
/// the device.
struct PlayerPrefDatas
{
    bool soundActive = true;
    bool vibrationActive = true;
    float sfxVolume = 1.0f;   ///< 0..1
    float musicVolume = 1.0f; ///< 0..1
    /// Read at load but never written, so a change lasts only until the next run.
    bool enableOENotifications = false;
    bool firstTimeOEPopup = true;

    /// Takes every setting the store has; missing keys keep the current values. Flags are stored as
    /// ints (non-zero is true), volumes as floats.
    void LoadDatas(const PreferenceStore& store);
    /// Stores the settings (all but enableOENotifications) and saves the store. False when the
    /// store could not be written.
    bool SaveDatas(PreferenceStore& store) const;
};

} // namespace Corvel
