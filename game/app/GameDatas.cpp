/*
 * Holds the player's progress record and device settings in memory, changes them through setters
 * that mark them dirty, and moves them to and from storage. LoadDatas fills both records from the
 * preference store and from the cloud, an interrupted save, the save file or its backup, then
 * repairs gaps before telling listeners. SaveDatas writes both back when something is dirty. The
 * catalogue methods join two parallel lists indexed by category: the theme's items, which are read
 * only, and the saved entries of owned and equipped indices. Configure has to run before
 * LoadDatas, and ConfigureCatalogue before items are looked up, drawn, unlocked or equipped.
 */
#include "game/app/GameDatas.h"

#include <algorithm>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PreferenceStore.h"
#include "game/app/UISettings.h"
#include "game/app/UnlockableContentInfo.h"

namespace Corvel
{

// Both events are static, so listeners are shared by every GameDatas instance. The load event is
// raised after Repair, so a listener sees the repaired record.
Event<> GameDatas::onLoadComplete;
Event<const UnlockableContent&> GameDatas::onEquipUnlockableContent;

namespace
{
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// Linear in decibels, not in amplitude: 1 gives 0 dB, 0.5 gives -40 dB and 0 gives -80 dB. There
// is no clamp, so a value outside 0 to 1 leaves that range.
float VolumeToDecibels(float volume)
{
    return volume * 80.0f - 80.0f;
}

// Builds the text from the numbers alone, without a lookup, because it describes items that were
// not found.
std::string ItemName(UnlockableContentType t, std::int32_t i)
{
    return "item " + std::to_string(i) + " of category " + std::to_string(static_cast<int>(t));
}

// Equality by content for copies, whose address differs from the catalogue item's. Two catalogue
// items that agree in these four fields cannot be told apart here.
bool SameItem(const UnlockableContent& a, const UnlockableContent& b)
{
    return a.unlockableContentType == b.unlockableContentType && a.claimType == b.claimType &&
           a.icon == b.icon && a.contentToLoad == b.contentToLoad;
}
} // namespace

// The two pointers are kept without ownership, so the store and the mixer must outlive their use
// here. Nothing is loaded or applied yet; that takes LoadDatas and then LoadSettings.
void GameDatas::Configure(std::filesystem::path dataFolder, PreferenceStore* preferences, AudioMixer* mixer,
                          std::function<std::size_t()> skinCategoryCount,
                          std::function<std::uint32_t()> utcNow)
{
    m_dataFolder = std::move(dataFolder);
    m_preferences = preferences;
    m_mixer = mixer;
    m_skinCategoryCount = std::move(skinCategoryCount);
    m_utcNow = std::move(utcNow);
}

// Independent of skinCategoryCount given to Configure: Repair sizes the saved list by that count,
// while lookups check indices against this catalogue.
void GameDatas::ConfigureCatalogue(CatalogueSource catalogue, UISettingsSource ui, Random* random)
{
    m_catalogue = std::move(catalogue);
    m_uiSettings = std::move(ui);
    m_random = random;
}

std::filesystem::path GameDatas::savePath() const
{
    return SavedDatas::Path(m_dataFolder);
}

void GameDatas::SetIsSoundActive(bool value)
{
    Set(m_playerPrefDatas.soundActive, value);
    if (m_mixer != nullptr)
    {
        // -80 dB is also what VolumeToDecibels gives for volume 0. Music and effects volumes keep
        // their own mixer values, so switching the sound back on restores the earlier balance.
        m_mixer->SetFloat("Master", value ? 0.0f : -80.0f);
    }
}

void GameDatas::SetMusicVolume(float value)
{
    Set(m_playerPrefDatas.musicVolume, value);
    if (m_mixer != nullptr)
    {
        m_mixer->SetFloat("Music", VolumeToDecibels(value));
    }
}

void GameDatas::SetSfxVolume(float value)
{
    Set(m_playerPrefDatas.sfxVolume, value);
    if (m_mixer != nullptr)
    {
        m_mixer->SetFloat("Sfx", VolumeToDecibels(value));
    }
}

std::uint32_t GameDatas::UtcNow() const
{
    if (m_utcNow)
    {
        return m_utcNow();
    }
    // Rounded down to whole seconds since the Unix epoch, the unit in which lastDailyGiftDate is
    // stored.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return static_cast<std::uint32_t>(now.time_since_epoch().count());
}

std::chrono::sys_seconds GameDatas::lastDailyGiftDate() const
{
    return std::chrono::sys_seconds(std::chrono::seconds(m_savedDatas.lastDailyGiftDate));
}

bool GameDatas::hasDailyGiftAvailable() const
{
    // Whole days of the elapsed time, truncated towards zero: a clock set back never grants a gift.
    const std::int64_t elapsed =
        static_cast<std::int64_t>(UtcNow()) - static_cast<std::int64_t>(m_savedDatas.lastDailyGiftDate);
    // 86399 seconds divide to 0 and give no gift, 86400 divide to 1 and do. Both times are widened
    // to signed 64 bits first, since an unsigned 32-bit difference would wrap to a huge value when
    // the clock is behind the saved date.
    return elapsed / kSecondsPerDay > 0;
}

void GameDatas::UpdateLastDailyGiftDate()
{
    Set(m_savedDatas.lastDailyGiftDate, UtcNow());
}

// Settings are loaded first and independently of where the progress comes from. For progress, a
// cloud record wins and the local files are read only without one.
void GameDatas::LoadDatas()
{
    // Starting from a fresh record keeps values of an earlier load from surviving when there is no
    // store to read.
    m_playerPrefDatas = PlayerPrefDatas{};
    if (m_preferences != nullptr)
    {
        m_playerPrefDatas.LoadDatas(*m_preferences);
    }

    bool fromCloud = false;
    SavedDatas::LoadCloudDatas(
        [&](const SavedDatas* cloud)
        {
            if (cloud != nullptr)
            {
                // The record is replaced before WriteBack, which writes m_savedDatas, so the local
                // file then holds the cloud progress.
                m_savedDatas = *cloud;
                fromCloud = true;
                WriteBack("the cloud record");
            }
        });
    // The flag is tested as soon as LoadCloudDatas returns, so only a callback made during that
    // call can keep the file from being read.
    if (!fromCloud)
    {
        LoadSavedDatasFromFile();
    }
    // Runs for every source, defaults included. It does not set dirty, so what it fills in reaches
    // the file only with a later save.
    Repair();
    onLoadComplete.Raise();
}

// Tries the temporary file of an interrupted save, then the save file, then the backup, and stops
// at the first that reads correctly.
void GameDatas::LoadSavedDatasFromFile()
{
    // The defaults set here are the result whenever no candidate can be read.
    m_savedDatas = SavedDatas{};
    if (m_dataFolder.empty())
    {
        Log::Warning("GameDatas", "LoadDatas() - no data folder; starting from the defaults");
        return;
    }
    const std::filesystem::path main = savePath();
    const std::filesystem::path backup = AtomicFile::BackupPath(main);
    // A save cut off between keeping the old file as the backup and renaming the new one into place
    // leaves the newest progress, complete and flushed, in the temporary file.
    SavedDatasRead interrupted = SavedDatas::ReadInterruptedSave(m_dataFolder);
    // Checked before the main file because that file, if it still exists, is older and would
    // otherwise win.
    if (interrupted.ok)
    {
        m_savedDatas = std::move(interrupted.record);
        Log::Warning("GameDatas", "LoadDatas() - recovered the progress of an interrupted save from \"" +
                                      AtomicFile::TemporaryPath(main).string() + "\"");
        // The verified file is renamed into place, not written again: a new write starts by emptying
        // the temporary file, the only copy of this progress, and a kill there would lose it.
        const FileResult finished = AtomicFile::FinishInterruptedWrite(main);
        // A failed rename is only logged: the recovered record is already in memory and play goes
        // on with it.
        if (!finished.ok)
        {
            Log::Error("GameDatas",
                       "LoadDatas() - cannot put the recovered save in place: " + finished.error);
        }
        return;
    }
    bool anyDamaged = false;
    // The order matters: the backup holds the state before the last completed save, so it is used
    // only when the main file is missing or damaged.
    for (const std::filesystem::path& file : {main, backup})
    {
        SavedDatasRead read = SavedDatas::ReadFile(file);
        // A missing file is normal on a first run, so it is neither logged nor counted as damage.
        if (read.missing)
        {
            continue;
        }
        if (read.ok)
        {
            m_savedDatas = std::move(read.record);
            if (file == backup)
            {
                Log::Warning("GameDatas",
                             "LoadDatas() - recovered the progress from \"" + file.string() + "\"");
            }
            // Rewriting at once normalises the file; the one just read verified, so it is a safe backup.
            WriteBack(file == main ? "the save file" : "the save recovered from the backup");
            return;
        }
        anyDamaged = true;
        // Moving a damaged main file away before the backup is tried also keeps the later rewrite
        // from finding it as the old file and keeping it as the backup in place of the good one.
        const FileResult aside = AtomicFile::MoveAside(file);
        Log::Error("GameDatas", "LoadDatas() - \"" + file.string() + "\" is damaged (" + read.error + "); " +
                                    (aside.ok ? "moved aside to \"" + aside.movedAside.string() + "\""
                                              : "could not move it aside: " + aside.error));
    }
    Log::Info("GameDatas", anyDamaged ? "LoadDatas() - no readable save; starting from the defaults"
                                      : "LoadDatas() - no save yet; starting from the defaults");
}

// Writes the record during a load, whatever dirty says. A failure is logged and does not stop the
// load; the text passed in only completes the message.
void GameDatas::WriteBack(const char* what)
{
    const FileResult written = SavedDatas::SaveDatas(m_savedDatas, m_dataFolder);
    if (!written.ok)
    {
        Log::Error("GameDatas", std::string("LoadDatas() - cannot rewrite ") + what + ": " + written.error);
    }
}

// Brings any loaded record to the state the catalogue methods count on: a name, an entry for each
// category and at least one owned item per entry.
void GameDatas::Repair()
{
    if (m_savedDatas.playerName.empty())
    {
        m_savedDatas.playerName = "PLAYER";
    }
    const std::size_t categories = m_skinCategoryCount ? m_skinCategoryCount() : 0;
    std::vector<UnlockableContentData>& list = m_savedDatas.unlockableContentDataList;
    // Only grows the list: a record with 2 entries and 4 categories gets 2 more, while one with 6
    // entries keeps them all, so progress in categories the present catalogue lacks is not lost.
    while (list.size() < categories)
    {
        list.push_back(UnlockableContentData{});
    }
    for (UnlockableContentData& entry : list)
    {
        if (entry.unlockedContentList.empty())
        {
            // Item 0 is the starting item of a category. A list that already holds something is
            // left alone, even if 0 is not in it.
            entry.unlockedContentList = {0};
        }
    }
}

// Belongs right after LoadDatas, which fills the settings but does not touch the mixer.
void GameDatas::LoadSettings()
{
    SetIsSoundActive(m_playerPrefDatas.soundActive);
    SetMusicVolume(m_playerPrefDatas.musicVolume);
    SetSfxVolume(m_playerPrefDatas.sfxVolume);
    // The setters above marked the data dirty although they stored the values already there. This
    // clears any earlier mark too, so a change made before this call would not be saved on its own
    // account.
    dirty = false;
}

bool GameDatas::SaveDatas()
{
    if (!dirty)
    {
        return true;
    }
    // Dirty stays set here, so the changes are still written once a folder has been configured.
    if (m_dataFolder.empty())
    {
        Log::Error("GameDatas", "SaveDatas() - no data folder; will retry at the next save");
        return false;
    }
    const FileResult written = SavedDatas::SaveDatas(m_savedDatas, m_dataFolder);
    if (!written.ok)
    {
        Log::Error("GameDatas",
                   "SaveDatas() - cannot write the save file, will retry at the next save: " + written.error);
        return false;
    }
    // The figures of progress, so a log (and the kill test reading it) knows the last completed save.
    const SavedDatas& saved = m_savedDatas;
    Log::Info("GameDatas", "SaveDatas() - saved: levelProgression " + std::to_string(saved.levelProgression) +
                               ", postGameLevelDoneCount " + std::to_string(saved.postGameLevelDoneCount) +
                               ", totalLevelDoneCount " + std::to_string(saved.totalLevelDoneCount) +
                               ", currentLevelAttemps " + std::to_string(saved.currentLevelAttemps) +
                               ", softCurrency " + std::to_string(saved.softCurrency) + ", hardCurrency " +
                               std::to_string(saved.hardCurrency) + ", keyCount " +
                               std::to_string(saved.keyCount) + ", sessionCount " +
                               std::to_string(saved.sessionCount));
    // Without a store the settings count as saved. If writing them fails, the progress file is
    // already written, but dirty stays set and the next call writes both again.
    if (m_preferences != nullptr && !m_playerPrefDatas.SaveDatas(*m_preferences))
    {
        Log::Error("GameDatas", "SaveDatas() - cannot write the settings, will retry at the next save");
        return false;
    }
    dirty = false;
    return true;
}

const std::vector<UnlockableContentInfo>& GameDatas::Catalogue() const
{
    // The return type is a reference, so the empty fallback must outlive the call; a static does.
    static const std::vector<UnlockableContentInfo> none;
    return m_catalogue ? m_catalogue() : none;
}

const UnlockableContentInfo* GameDatas::Category(UnlockableContentType t) const
{
    const auto& catalogue = Catalogue();
    const auto category = static_cast<std::size_t>(t);
    // The cast to an unsigned type turns a negative category into a huge number, so this single
    // comparison rejects both ends. The pointer refers into the catalogue itself and is good only
    // while that vector stays unchanged.
    return category < catalogue.size() ? &catalogue[category] : nullptr;
}

const UnlockableContentData* GameDatas::ContentData(UnlockableContentType t) const
{
    const auto& list = m_savedDatas.unlockableContentDataList;
    const auto category = static_cast<std::size_t>(t);
    return category < list.size() ? &list[category] : nullptr;
}

// Points into the saved list, so growing or replacing the list invalidates it. Writes through it
// bypass Set unless the caller uses Set on the field, and must then mark dirty themselves.
UnlockableContentData* GameDatas::ContentData(UnlockableContentType t)
{
    auto& list = m_savedDatas.unlockableContentDataList;
    const auto category = static_cast<std::size_t>(t);
    return category < list.size() ? &list[category] : nullptr;
}

// Drawing advances the generator, so the result is not const although the method is.
Random& GameDatas::RandomSource() const
{
    return m_random != nullptr ? *m_random : Random::Shared();
}

const std::vector<UnlockableContent>& GameDatas::GetUnlockableContentArray(UnlockableContentType t) const
{
    static const std::vector<UnlockableContent> none;
    const UnlockableContentInfo* category = Category(t);
    return category != nullptr ? category->unlockableContentArray : none;
}

const UnlockableContent* GameDatas::GetUnlockableContent(UnlockableContentType t, std::int32_t i) const
{
    const auto& items = GetUnlockableContentArray(t);
    // The sign is tested before the cast, which would otherwise turn -1 into a huge index. This
    // check lets callers pass a -1 from GetContentIndex or an index from an old save.
    if (i < 0 || static_cast<std::size_t>(i) >= items.size())
    {
        return nullptr;
    }
    return &items[static_cast<std::size_t>(i)];
}

std::int32_t GameDatas::GetContentIndex(const UnlockableContent& content) const
{
    const auto& items = GetUnlockableContentArray(content.unlockableContentType);
    // Identity is tried first so that an item with an equal twin still gets its own index; a copy
    // of the second twin would be given the index of the first.
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (&items[i] == &content)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    // A copy (the character keeps one of the skin it shows) is found by what it is made of.
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const UnlockableContent& item) { return SameItem(item, content); });
    return found == items.end() ? -1 : static_cast<std::int32_t>(found - items.begin());
}

const UnlockableContent* GameDatas::GetCurrentUnlockableContent(UnlockableContentType t) const
{
    const UnlockableContentData* data = ContentData(t);
    return data != nullptr ? GetUnlockableContent(t, data->currentUnlockableContentID) : nullptr;
}

// Both the catalogue item and the saved entry are looked up before anything changes, so a failure
// leaves the old item equipped and raises no event.
void GameDatas::SetCurrentUnlockableContent(UnlockableContentType t, std::int32_t i)
{
    const UnlockableContent* item = GetUnlockableContent(t, i);
    UnlockableContentData* data = ContentData(t);
    if (item == nullptr || data == nullptr)
    {
        Log::Error("GameDatas",
                   "SetCurrentUnlockableContent() - no " + ItemName(t, i) + "; nothing equipped");
        return;
    }
    Set(data->currentUnlockableContentID, i);
    // Raised after the index is stored, so a listener asking for the current item already gets the
    // new one.
    onEquipUnlockableContent.Raise(*item);
}

// Content found nowhere in its category becomes index -1, which the overload logs and rejects.
void GameDatas::SetCurrentUnlockableContent(const UnlockableContent& content)
{
    SetCurrentUnlockableContent(content.unlockableContentType, GetContentIndex(content));
}

bool GameDatas::IsContentUnlocked(UnlockableContentType t, std::int32_t i) const
{
    const UnlockableContentData* data = ContentData(t);
    if (data == nullptr)
    {
        return false;
    }
    const auto& owned = data->unlockedContentList;
    return std::find(owned.begin(), owned.end(), i) != owned.end();
}

bool GameDatas::IsContentUnlocked(const UnlockableContent& content) const
{
    return IsContentUnlocked(content.unlockableContentType, GetContentIndex(content));
}

bool GameDatas::IsContentUnlocked(UnlockableContentType t, std::int32_t i, ClaimType) const
{
    return IsContentUnlocked(t, i);
}

// The single test shared by the count and the walk of the random pick. They must agree: a draw
// below the count then lands on an item that can be unlocked.
bool GameDatas::IsEligibleForRandomUnlock(UnlockableContentType t, std::size_t i) const
{
    const auto& items = GetUnlockableContentArray(t);
    return i < items.size() && items[i].claimType == ClaimType::Shop &&
           !IsContentUnlocked(t, static_cast<std::int32_t>(i));
}

std::int32_t GameDatas::RandomUnlockableContentRemainingCount(UnlockableContentType t) const
{
    std::int32_t remaining = 0;
    const std::size_t count = GetUnlockableContentArray(t).size();
    for (std::size_t i = 0; i < count; ++i)
    {
        remaining += IsEligibleForRandomUnlock(t, i) ? 1 : 0;
    }
    return remaining;
}

bool GameDatas::HasRandomUnlockableContentRemaining() const
{
    const std::size_t categories = Catalogue().size();
    for (std::size_t t = 0; t < categories; ++t)
    {
        if (RandomUnlockableContentRemainingCount(static_cast<UnlockableContentType>(t)) > 0)
        {
            return true;
        }
    }
    return false;
}

// Turns a position among the eligible items into an index among all items, without building a
// list.
GameDatas::ContentSelection GameDatas::SelectEligibleUnlockableContent(UnlockableContentType t,
                                                                       std::int32_t k) const
{
    const std::size_t count = GetUnlockableContentArray(t).size();
    if (k < 0)
    {
        return {};
    }
    // Every item up to the k-th that cannot be drawn pushes the pick one further.
    auto pick = static_cast<std::size_t>(k);
    // The bound moves with the pick. With items 1 and 3 eligible out of 0 to 3 and k = 1, item 0
    // moves the pick from 1 to 2, item 2 moves it to 3, and item 3 is returned. With k = 2 the
    // pick reaches 4, past the end, and nothing is selected.
    for (std::size_t i = 0; i <= pick && i < count; ++i)
    {
        if (!IsEligibleForRandomUnlock(t, i))
        {
            ++pick;
        }
    }
    if (pick >= count)
    {
        return {};
    }
    return {GetUnlockableContent(t, static_cast<std::int32_t>(pick)), static_cast<std::int32_t>(pick)};
}

GameDatas::ContentSelection GameDatas::SelectRandomUnlockableContent(UnlockableContentType t,
                                                                     std::int32_t remaining)
{
    // Zero stands for "not counted yet". A caller's own count should match the present state: too
    // small a count leaves the last eligible items out of the draw, too large a one can pick past
    // the end.
    if (remaining == 0)
    {
        remaining = RandomUnlockableContentRemainingCount(t);
    }
    ContentSelection selection;
    if (remaining > 0)
    {
        selection = SelectEligibleUnlockableContent(t, RandomSource().Range(0, remaining));
    }
    // Covers both an empty category and a pick past the end, so either one is logged and returned
    // as a null content.
    if (selection.content == nullptr)
    {
        Log::Error("GameDatas", "SelectRandomUnlockableContent() - no locked Shop item left in category " +
                                    std::to_string(static_cast<int>(t)));
    }
    return selection;
}

// Draws a category first and an item second, so items are not equally likely overall. With 1 item
// left in one category and 9 in another, the single item has a chance of 1/2 and each of the nine
// 1/18.
GameDatas::ContentSelection GameDatas::SelectRandomUnlockableContent()
{
    std::vector<UnlockableContentType> withRemaining;
    const std::size_t categories = Catalogue().size();
    for (std::size_t t = 0; t < categories; ++t)
    {
        const auto type = static_cast<UnlockableContentType>(t);
        if (RandomUnlockableContentRemainingCount(type) > 0)
        {
            // Categories with nothing left are dropped before the draw, so it cannot land on one
            // while another still has items.
            withRemaining.push_back(type);
        }
    }
    if (withRemaining.empty())
    {
        Log::Error("GameDatas", "SelectRandomUnlockableContent() - no locked Shop item left in any category");
        return {};
    }
    const int pick = RandomSource().Range(0, static_cast<int>(withRemaining.size()));
    return SelectRandomUnlockableContent(withRemaining[static_cast<std::size_t>(pick)], 0);
}

const UnlockableContent* GameDatas::UnlockRandomUnlockableContent(UnlockableContentType t,
                                                                  std::int32_t remaining)
{
    const ContentSelection selection = SelectRandomUnlockableContent(t, remaining);
    if (selection.content != nullptr)
    {
        UnlockContent(t, selection.index);
    }
    return selection.content;
}

// An index outside the catalogue is logged as an error, while an item already owned returns false
// silently, as an ordinary outcome. The ownership test also keeps duplicates out of the list,
// whose size HasShopPurchaseAvailable reads.
bool GameDatas::UnlockContent(UnlockableContentType t, std::int32_t i)
{
    UnlockableContentData* data = ContentData(t);
    if (GetUnlockableContent(t, i) == nullptr || data == nullptr)
    {
        Log::Error("GameDatas", "UnlockContent() - no " + ItemName(t, i) + "; nothing unlocked");
        return false;
    }
    if (IsContentUnlocked(t, i))
    {
        return false;
    }
    data->unlockedContentList.push_back(i);
    // The list is changed in place and not through Set, so the mark is made by hand.
    dirty = true;
    // Declared outside the conditional because ui may refer to it until the end of the function.
    const UISettings defaults;
    const UISettings& ui = m_uiSettings ? m_uiSettings() : defaults;
    if (static_cast<int>(t) == ui.firstChestItemTypeIndex && i == ui.firstChestItemIndex)
    {
        // Reached only when the item is newly unlocked, by whatever route, not just from a chest.
        SetHaveGotFirstChestSkin(true);
    }
    return true;
}

bool GameDatas::UnlockContent(const UnlockableContent& content)
{
    return UnlockContent(content.unlockableContentType, GetContentIndex(content));
}

bool GameDatas::HasShopPurchaseAvailable(UnlockableContentType t) const
{
    const UnlockableContentInfo* category = Category(t);
    const UnlockableContentData* data = ContentData(t);
    if (category == nullptr || data == nullptr || RandomUnlockableContentRemainingCount(t) < 1)
    {
        return false;
    }
    // The whole balance counts: a balance past 2^31 coins must not read as a debt.
    constexpr auto kMaxBalance = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const auto balance = static_cast<std::int64_t>(std::min(m_savedDatas.softCurrency, kMaxBalance));
    // With a classic price of 500 and a first price of 100, 150 coins are enough while one item is
    // owned but not with two. One is the limit and not zero because Repair puts item 0 in every
    // empty entry.
    return balance >= category->classicBuyPrice ||
           (balance >= category->firstBuyPrice && data->unlockedContentList.size() <= 1);
}

// Stops at the first category that qualifies; an empty catalogue gives false.
bool GameDatas::HasShopPurchaseAvailable() const
{
    const std::size_t categories = Catalogue().size();
    for (std::size_t t = 0; t < categories; ++t)
    {
        if (HasShopPurchaseAvailable(static_cast<UnlockableContentType>(t)))
        {
            return true;
        }
    }
    return false;
}

} // namespace Corvel
