#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/app/ClaimType.h"
#include "game/app/PlayerPrefDatas.h"
#include "game/app/SavedDatas.h"
#include "game/app/UnlockableContentData.h"
#include "game/app/UnlockableContentType.h"

namespace Corvel
{

class AudioMixer;
class PreferenceStore;
class Random;
struct UISettings;
struct UnlockableContent;
struct UnlockableContentInfo;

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

    /// A skin picked from the catalogue and its index in its category; content is null when
    /// nothing was eligible.
    struct ContentSelection
    {
        const UnlockableContent* content = nullptr;
        std::int32_t index = -1;
    };
    /// The active theme's skin catalogue, indexed by UnlockableContentType.
    using CatalogueSource = std::function<const std::vector<UnlockableContentInfo>&()>;
    /// The interface settings (the first chest skin).
    using UISettingsSource = std::function<const UISettings&()>;

    GameDatas() = default;

    /// Wires the services the records need. `preferences` and `mixer` may be null (no settings
    /// storage, no mixer to drive). `skinCategoryCount` is the number of categories of the active
    /// skin catalogue (entries are added up to it at load); `utcNow` is the application clock in
    /// Unix seconds UTC. Empty functions mean no categories and the system clock.
    void Configure(std::filesystem::path dataFolder, PreferenceStore* preferences, AudioMixer* mixer,
                   std::function<std::size_t()> skinCategoryCount, std::function<std::uint32_t()> utcNow);

    /// Wires the skin catalogue and the interface settings the catalogue operations read. Unwired,
    /// the catalogue is empty and the settings are the defaults. `random` is the source of the
    /// random draws; null means the game's shared generator (seeded by --seed).
    void ConfigureCatalogue(CatalogueSource catalogue, UISettingsSource ui, Random* random = nullptr);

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

    // The skin catalogue and what the player owns and wears of it. `t` is a category, `i` an item's
    // index in it. An index outside the catalogue is logged and changes nothing: lookups return
    // null (or an empty list), tests return false, so a save written for a longer catalogue never
    // crashes the game. Unlocking and equipping mark the data dirty, so the next save keeps them.

    /// The items of category t (empty for a category the catalogue lacks).
    const std::vector<UnlockableContent>& GetUnlockableContentArray(UnlockableContentType t) const;
    const UnlockableContent* GetUnlockableContent(UnlockableContentType t, std::int32_t i) const;
    /// The item's index in its category: the item itself, or the first item equal to a copy of it;
    /// -1 when absent.
    std::int32_t GetContentIndex(const UnlockableContent& content) const;
    /// The equipped item of category t; null when the saved index is outside the category.
    const UnlockableContent* GetCurrentUnlockableContent(UnlockableContentType t) const;
    /// Equips item i of category t and raises onEquipUnlockableContent, even when it was already
    /// equipped. Does not check that the item is owned.
    void SetCurrentUnlockableContent(UnlockableContentType t, std::int32_t i);
    void SetCurrentUnlockableContent(const UnlockableContent& content);
    bool IsContentUnlocked(UnlockableContentType t, std::int32_t i) const;
    bool IsContentUnlocked(const UnlockableContent& content) const;
    /// The same as IsContentUnlocked(t, i): an owned item is owned whatever its claim type.
    bool IsContentUnlocked(UnlockableContentType t, std::int32_t i, ClaimType claimType) const;
    /// How many items of category t are Shop items not owned yet.
    std::int32_t RandomUnlockableContentRemainingCount(UnlockableContentType t) const;
    bool HasRandomUnlockableContentRemaining() const;
    /// A locked Shop item of a random category that has one; each such category equally likely.
    ContentSelection SelectRandomUnlockableContent();
    /// A locked Shop item of category t, each equally likely. `remaining` is the category's remaining
    /// count, 0 to have it counted here.
    ContentSelection SelectRandomUnlockableContent(UnlockableContentType t, std::int32_t remaining);
    /// The k-th (from 0) locked Shop item of category t in index order: the walk of the random pick.
    ContentSelection SelectEligibleUnlockableContent(UnlockableContentType t, std::int32_t k) const;
    /// Selects as above and unlocks the item (without equipping it); null when none was eligible.
    const UnlockableContent* UnlockRandomUnlockableContent(UnlockableContentType t, std::int32_t remaining);
    /// Adds item i to what the player owns; false when already owned or outside the category.
    /// Unlocking the first chest room's skin (ui.firstChestItemTypeIndex / firstChestItemIndex)
    /// also sets haveGotFirstChestSkin. Does not equip.
    bool UnlockContent(UnlockableContentType t, std::int32_t i);
    bool UnlockContent(const UnlockableContent& content);
    /// Whether the coins pay for a random unlock in category t: at least classicBuyPrice, or at
    /// least firstBuyPrice while at most one item is owned; either way something must be left to
    /// unlock.
    bool HasShopPurchaseAvailable(UnlockableContentType t) const;
    /// True when it holds for any category of the catalogue.
    bool HasShopPurchaseAvailable() const;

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
    const std::vector<UnlockableContentInfo>& Catalogue() const;
    const UnlockableContentInfo* Category(UnlockableContentType t) const;
    /// The saved state of category t; null when the record has no entry for it.
    const UnlockableContentData* ContentData(UnlockableContentType t) const;
    UnlockableContentData* ContentData(UnlockableContentType t);
    bool IsEligibleForRandomUnlock(UnlockableContentType t, std::size_t i) const;
    Random& RandomSource() const;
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
    CatalogueSource m_catalogue;
    UISettingsSource m_uiSettings;
    Random* m_random = nullptr;
};

} // namespace Corvel
