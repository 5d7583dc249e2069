#include "game/app/GameDatas.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PreferenceStore.h"

namespace Corvel
{

Event<> GameDatas::onLoadComplete;
Event<const UnlockableContent&> GameDatas::onEquipUnlockableContent;

namespace
{
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

float VolumeToDecibels(float volume)
{
    return volume * 80.0f - 80.0f;
}
} // namespace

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

std::filesystem::path GameDatas::savePath() const
{
    return SavedDatas::Path(m_dataFolder);
}

void GameDatas::SetIsSoundActive(bool value)
{
    Set(m_playerPrefDatas.soundActive, value);
    if (m_mixer != nullptr)
    {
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
    return elapsed / kSecondsPerDay > 0;
}

void GameDatas::UpdateLastDailyGiftDate()
{
    Set(m_savedDatas.lastDailyGiftDate, UtcNow());
}

void GameDatas::LoadDatas()
{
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
                m_savedDatas = *cloud;
                fromCloud = true;
                WriteBack("the cloud record");
            }
        });
    if (!fromCloud)
    {
        LoadSavedDatasFromFile();
    }
    Repair();
    onLoadComplete.Raise();
}

void GameDatas::LoadSavedDatasFromFile()
{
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
    if (interrupted.ok)
    {
        m_savedDatas = std::move(interrupted.record);
        Log::Warning("GameDatas", "LoadDatas() - recovered the progress of an interrupted save from \"" +
                                      AtomicFile::TemporaryPath(main).string() + "\"");
        // The verified file is renamed into place, not written again: a new write starts by emptying
        // the temporary file, the only copy of this progress, and a kill there would lose it.
        const FileResult finished = AtomicFile::FinishInterruptedWrite(main);
        if (!finished.ok)
        {
            Log::Error("GameDatas",
                       "LoadDatas() - cannot put the recovered save in place: " + finished.error);
        }
        return;
    }
    bool anyDamaged = false;
    for (const std::filesystem::path& file : {main, backup})
    {
        SavedDatasRead read = SavedDatas::ReadFile(file);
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
        const FileResult aside = AtomicFile::MoveAside(file);
        Log::Error("GameDatas", "LoadDatas() - \"" + file.string() + "\" is damaged (" + read.error + "); " +
                                    (aside.ok ? "moved aside to \"" + aside.movedAside.string() + "\""
                                              : "could not move it aside: " + aside.error));
    }
    Log::Info("GameDatas", anyDamaged ? "LoadDatas() - no readable save; starting from the defaults"
                                      : "LoadDatas() - no save yet; starting from the defaults");
}

void GameDatas::WriteBack(const char* what)
{
    const FileResult written = SavedDatas::SaveDatas(m_savedDatas, m_dataFolder);
    if (!written.ok)
    {
        Log::Error("GameDatas", std::string("LoadDatas() - cannot rewrite ") + what + ": " + written.error);
    }
}

void GameDatas::Repair()
{
    if (m_savedDatas.playerName.empty())
    {
        m_savedDatas.playerName = "PLAYER";
    }
    const std::size_t categories = m_skinCategoryCount ? m_skinCategoryCount() : 0;
    std::vector<UnlockableContentData>& list = m_savedDatas.unlockableContentDataList;
    while (list.size() < categories)
    {
        list.push_back(UnlockableContentData{});
    }
    for (UnlockableContentData& entry : list)
    {
        if (entry.unlockedContentList.empty())
        {
            entry.unlockedContentList = {0};
        }
    }
}

void GameDatas::LoadSettings()
{
    SetIsSoundActive(m_playerPrefDatas.soundActive);
    SetMusicVolume(m_playerPrefDatas.musicVolume);
    SetSfxVolume(m_playerPrefDatas.sfxVolume);
    dirty = false;
}

bool GameDatas::SaveDatas()
{
    if (!dirty)
    {
        return true;
    }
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
    if (m_preferences != nullptr && !m_playerPrefDatas.SaveDatas(*m_preferences))
    {
        Log::Error("GameDatas", "SaveDatas() - cannot write the settings, will retry at the next save");
        return false;
    }
    dirty = false;
    return true;
}

} // namespace Corvel
