#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/app/PlayerPrefDatas.h"
#include "game/app/SavedDatas.h"
#include "game/app/UnlockableContentData.h"

namespace Corvel
{

class AudioMixer;
class PreferenceStore;
struct UnlockableContent;

/// The single owner of everything the player keeps between runs: the progress record (save file)
/// and the device settings (preference store). Other code changes them only through the properties
/// below; every setter marks the data dirty, and SaveDatas writes only when something is dirty.
///
/// Saving is crash-safe: the file is replaced atomically and the previous good file is kept as
/// "product.sav.bak". At load a damaged file is moved aside (never deleted), then the backup is
/// tried, and only then the defaults.
class GameDatas
{
public:
    /// Raised when LoadDatas has finished.
    static Event<> onLoadComplete;
    /// Raised when an item is equipped.
    static Event<const UnlockableContent&> onEquipUnlockableContent;

    /// Carried for the level flow; nothing reads it.
    std::int32_t currentStage = 0;
    /// Something changed since the last successful save.
    bool dirty = false;

    GameDatas() = default;

    /// Wires the services the records need. `preferences` and `mixer` may be null (no settings
    /// storage, no mixer to drive). `skinCategoryCount` is the number of categories of the active
    /// skin catalogue (entries are added up to it at load); `utcNow` is the application clock in
    /// Unix seconds UTC. Empty functions mean no categories and the system clock.
    void Configure(std::filesystem::path dataFolder, PreferenceStore* preferences, AudioMixer* mixer,
                   std::function<std::size_t()> skinCategoryCount, std::function<std::uint32_t()> utcNow);

    /// Loads the settings and the progress record, repairs the record and raises onLoadComplete.
    /// A successfully read file is rewritten at once; the complete temporary file of an interrupted
    /// save is renamed into place instead. Leaves `dirty` as it was.
    void LoadDatas();
    /// Re-applies the sound settings through their setters so the mixer matches them, then clears
    /// `dirty`.
    void LoadSettings();
    /// When dirty: writes the save file, then the settings, then clears `dirty`. A failed write is
    /// logged and leaves `dirty` set (the settings are not written in that attempt), so the next call
    /// tries again. Returns false on such a failure; true otherwise, including when nothing was dirty.
    bool SaveDatas();

    // Progress properties; each setter marks the data dirty.
    std::uint32_t lastApplicationLaunchTime() const { return m_savedDatas.lastApplicationLaunchTime; }
    void SetLastApplicationLaunchTime(std::uint32_t value)
    {
        Set(m_savedDatas.lastApplicationLaunchTime, value);
    }
    std::uint32_t consecutiveDaysLaunches() const { return m_savedDatas.consecutiveDaysLaunches; }
    void SetConsecutiveDaysLaunches(std::uint32_t value) { Set(m_savedDatas.consecutiveDaysLaunches, value); }
    std::uint32_t firstApplicationLaunchTime() const { return m_savedDatas.firstApplicationLaunchTime; }
    void SetFirstApplicationLaunchTime(std::uint32_t value)
    {
        Set(m_savedDatas.firstApplicationLaunchTime, value);
    }
    std::uint32_t lastApplicationQuitTime() const { return m_savedDatas.lastApplicationQuitTime; }
    void SetLastApplicationQuitTime(std::uint32_t value) { Set(m_savedDatas.lastApplicationQuitTime, value); }
    std::uint32_t sessionCount() const { return m_savedDatas.sessionCount; }
    void SetSessionCount(std::uint32_t value) { Set(m_savedDatas.sessionCount, value); }
    std::int32_t ratingPromptShown() const { return m_savedDatas.ratingPromptShown; }
    void SetRatingPromptShown(std::int32_t value) { Set(m_savedDatas.ratingPromptShown, value); }
    std::uint32_t lifeTimeCollect() const { return m_savedDatas.lifeTimeCollect; }
    void SetLifeTimeCollect(std::uint32_t value) { Set(m_savedDatas.lifeTimeCollect, value); }
    bool fakeRVRetryUsed() const { return m_savedDatas.fakeRVRetryUsed; }
    void SetFakeRVRetryUsed(bool value) { Set(m_savedDatas.fakeRVRetryUsed, value); }
    bool fakeRVclaimMultiplierUsed() const { return m_savedDatas.fakeRVclaimMultiplierUsed; }
    void SetFakeRVclaimMultiplierUsed(bool value) { Set(m_savedDatas.fakeRVclaimMultiplierUsed, value); }
    const std::string& playerName() const { return m_savedDatas.playerName; }
    void SetPlayerName(std::string value) { Set(m_savedDatas.playerName, std::move(value)); }
    std::uint64_t softCurrency() const { return m_savedDatas.softCurrency; }
    void SetSoftCurrency(std::uint64_t value) { Set(m_savedDatas.softCurrency, value); }
    std::uint64_t hardCurrency() const { return m_savedDatas.hardCurrency; }
    void SetHardCurrency(std::uint64_t value) { Set(m_savedDatas.hardCurrency, value); }
    std::int32_t keyCount() const { return m_savedDatas.keyCount; }
    void SetKeyCount(std::int32_t value) { Set(m_savedDatas.keyCount, value); }
    float levelGiftProgression() const { return m_savedDatas.levelGiftProgression; }
    void SetLevelGiftProgression(float value) { Set(m_savedDatas.levelGiftProgression, value); }
    bool haveGotFirstChestSkin() const { return m_savedDatas.haveGotFirstChestSkin; }
    void SetHaveGotFirstChestSkin(bool value) { Set(m_savedDatas.haveGotFirstChestSkin, value); }
    std::int32_t levelProgression() const { return m_savedDatas.levelProgression; }
    void SetLevelProgression(std::int32_t value) { Set(m_savedDatas.levelProgression, value); }
    bool haveCompleteTutorial() const { return m_savedDatas.haveCompleteTutorial; }
    void SetHaveCompleteTutorial(bool value) { Set(m_savedDatas.haveCompleteTutorial, value); }
    std::int32_t postGameLevelDoneCount() const { return m_savedDatas.postGameLevelDoneCount; }
    void SetPostGameLevelDoneCount(std::int32_t value) { Set(m_savedDatas.postGameLevelDoneCount, value); }
    std::int32_t totalLevelDoneCount() const { return m_savedDatas.totalLevelDoneCount; }
    void SetTotalLevelDoneCount(std::int32_t value) { Set(m_savedDatas.totalLevelDoneCount, value); }
    std::int32_t currentLevelAttemps() const { return m_savedDatas.currentLevelAttemps; }
    void SetCurrentLevelAttemps(std::int32_t value) { Set(m_savedDatas.currentLevelAttemps, value); }
    const std::vector<UnlockableContentData>& unlockableContentDataArray() const
    {
        return m_savedDatas.unlockableContentDataList;
    }
    void SetUnlockableContentDataArray(std::vector<UnlockableContentData> value)
    {
        Set(m_savedDatas.unlockableContentDataList, std::move(value));
    }

    // Settings properties; each setter marks the data dirty.
    bool isSoundActive() const { return m_playerPrefDatas.soundActive; }
    /// Also sets the mixer's "Master" to 0 dB when on, -80 dB when off.
    void SetIsSoundActive(bool value);
    float musicVolume() const { return m_playerPrefDatas.musicVolume; }
    /// Also sets the mixer's "Music" to value * 80 - 80 dB.
    void SetMusicVolume(float value);
    float sfxVolume() const { return m_playerPrefDatas.sfxVolume; }
    /// Also sets the mixer's "Sfx" to value * 80 - 80 dB.
    void SetSfxVolume(float value);
    /// The caller switches the haptics device.
    bool isVibrationActive() const { return m_playerPrefDatas.vibrationActive; }
    void SetIsVibrationActive(bool value) { Set(m_playerPrefDatas.vibrationActive, value); }
    /// Never written to the store, so a change lasts until the next run.
    bool enableOENotifications() const { return m_playerPrefDatas.enableOENotifications; }
    void SetEnableOENotifications(bool value) { Set(m_playerPrefDatas.enableOENotifications, value); }

    /// When the last daily gift was taken, as a UTC time point.
    std::chrono::sys_seconds lastDailyGiftDate() const;
    /// True once at least 24 hours have passed since the last daily gift (by the application clock,
    /// not by calendar days). True with no gift taken yet.
    bool hasDailyGiftAvailable() const;
    /// Records the application clock's now as the last daily gift and marks dirty.
    void UpdateLastDailyGiftDate();

    const SavedDatas& savedDatas() const { return m_savedDatas; }
    const PlayerPrefDatas& playerPrefDatas() const { return m_playerPrefDatas; }
    /// Replaces the whole progress record and marks dirty (the save editor).
    void SetSavedDatas(SavedDatas record) { Set(m_savedDatas, std::move(record)); }
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }
    /// "<data folder>/product.sav".
    std::filesystem::path savePath() const;

private:
    template <class T, class U> void Set(T& field, U&& value)
    {
        field = std::forward<U>(value);
        dirty = true;
    }

    std::uint32_t UtcNow() const;
    void LoadSavedDatasFromFile();
    void WriteBack(const char* what);
    void Repair();

    SavedDatas m_savedDatas;
    PlayerPrefDatas m_playerPrefDatas;

    std::filesystem::path m_dataFolder;
    PreferenceStore* m_preferences = nullptr;
    AudioMixer* m_mixer = nullptr;
    std::function<std::size_t()> m_skinCategoryCount;
    std::function<std::uint32_t()> m_utcNow;
};

} // namespace Corvel
