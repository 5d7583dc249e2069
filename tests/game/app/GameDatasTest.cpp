/*
 * Checks how GameDatas keeps the player's progress and settings across runs and through damaged or
 * interrupted files. Progress goes into a framed product.sav, with the previous good file beside
 * it as product.sav.bak and unreadable files moved to names containing .damaged-; settings go into
 * a PreferenceStore in the fixture's folder. Loaded() stands for a restart: it replaces the
 * fixture's GameDatas and reads the disk again, so references from an earlier call are no longer
 * valid. Setters mark the data dirty, SaveDatas() writes when it is dirty, and a load leaves it
 * not dirty. The remaining tests cover the mixer levels and the clock of the daily gift.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <unistd.h>

#include <sys/stat.h>

#include "game/app/PlayerPrefKey.h"
#include "game/devtools/SaveEditor.h"
#include "tests/game/app/GameDatasFixture.h"

using namespace Corvel;
using Corvel::Testing::ReadBytes;
using Corvel::Testing::TempFolder;
using Corvel::Testing::WriteBytes;

namespace
{
using GameDatasTest = Corvel::Testing::GameDatasFixture;

// In seconds and unsigned, like the fixture's now, so that both can be combined without mixing
// signs.
constexpr std::uint32_t kDay = 24 * 60 * 60;

// What loading puts in place for categories without a record: item 0 equipped and item 0 owned. A
// count of 0 gives an empty list.
std::vector<UnlockableContentData> Defaults(std::size_t count)
{
    return std::vector<UnlockableContentData>(count, UnlockableContentData{0, {0}});
}
} // namespace

TEST_F(GameDatasTest, FirstRunHasTheDefaults)
{
    int loadCompletes = 0;
    // Subscribed before Loaded(), because the event is raised during the load.
    Subscription subscription = GameDatas::onLoadComplete.Subscribe([&] { ++loadCompletes; });
    GameDatas& d = Loaded();

    EXPECT_EQ(loadCompletes, 1);
    EXPECT_TRUE(d.isSoundActive());
    EXPECT_TRUE(d.isVibrationActive());
    EXPECT_EQ(d.sfxVolume(), 1.0f);
    EXPECT_EQ(d.musicVolume(), 1.0f);
    EXPECT_FALSE(d.enableOENotifications());
    EXPECT_TRUE(d.playerPrefDatas().firstTimeOEPopup);
    EXPECT_EQ(d.playerName(), "PLAYER");
    // Three entries, because the fixture reports three categories unless a test changes that
    // number.
    EXPECT_EQ(d.unlockableContentDataArray(), Defaults(3));
    EXPECT_TRUE(d.hasDailyGiftAvailable());
    EXPECT_EQ(d.softCurrency(), 0u);
    EXPECT_EQ(d.currentStage, 0);
    EXPECT_FALSE(d.dirty);

    // Nothing is on disk until something changes and is saved.
    EXPECT_TRUE(folder.Entries().empty());

    // LoadSettings() sends the sound settings to the mixer. Full volume is 0 dB, and MixerDb()
    // starts its local at 1.0, so a value the mixer did not deliver cannot pass as 0.
    d.LoadSettings();
    EXPECT_EQ(MixerDb("Master"), 0.0f);
    EXPECT_EQ(MixerDb("Music"), 0.0f);
    EXPECT_EQ(MixerDb("Sfx"), 0.0f);
    EXPECT_FALSE(d.dirty);
}

// Each row pairs a setter with a check through the matching getter. A new setter needs a row here,
// otherwise nothing notices when it forgets to mark the data dirty.
TEST_F(GameDatasTest, EverySetterMarksDirtyAndStoresItsValue)
{
    struct Case
    {
        const char* name;
        std::function<void(GameDatas&)> set;
        std::function<bool(const GameDatas&)> check;
    };
    // Sound and vibration are switched off because they start on, and the volumes move away from
    // their default of 1. The soft currency of 5000000000 does not fit in 32 bits, so a narrower
    // field on the way would lose it.
    const Case cases[] = {
        {"lastApplicationLaunchTime", [](GameDatas& d) { d.SetLastApplicationLaunchTime(11); },
         [](const GameDatas& d) { return d.lastApplicationLaunchTime() == 11; }},
        {"consecutiveDaysLaunches", [](GameDatas& d) { d.SetConsecutiveDaysLaunches(2); },
         [](const GameDatas& d) { return d.consecutiveDaysLaunches() == 2; }},
        {"firstApplicationLaunchTime", [](GameDatas& d) { d.SetFirstApplicationLaunchTime(12); },
         [](const GameDatas& d) { return d.firstApplicationLaunchTime() == 12; }},
        {"lastApplicationQuitTime", [](GameDatas& d) { d.SetLastApplicationQuitTime(13); },
         [](const GameDatas& d) { return d.lastApplicationQuitTime() == 13; }},
        {"sessionCount", [](GameDatas& d) { d.SetSessionCount(3); },
         [](const GameDatas& d) { return d.sessionCount() == 3; }},
        {"ratingPromptShown", [](GameDatas& d) { d.SetRatingPromptShown(1); },
         [](const GameDatas& d) { return d.ratingPromptShown() == 1; }},
        {"lifeTimeCollect", [](GameDatas& d) { d.SetLifeTimeCollect(9); },
         [](const GameDatas& d) { return d.lifeTimeCollect() == 9; }},
        {"fakeRVRetryUsed", [](GameDatas& d) { d.SetFakeRVRetryUsed(true); },
         [](const GameDatas& d) { return d.fakeRVRetryUsed(); }},
        {"fakeRVclaimMultiplierUsed", [](GameDatas& d) { d.SetFakeRVclaimMultiplierUsed(true); },
         [](const GameDatas& d) { return d.fakeRVclaimMultiplierUsed(); }},
        {"playerName", [](GameDatas& d) { d.SetPlayerName("Ada"); },
         [](const GameDatas& d) { return d.playerName() == "Ada"; }},
        {"softCurrency", [](GameDatas& d) { d.SetSoftCurrency(5000000000ull); },
         [](const GameDatas& d) { return d.softCurrency() == 5000000000ull; }},
        {"hardCurrency", [](GameDatas& d) { d.SetHardCurrency(7); },
         [](const GameDatas& d) { return d.hardCurrency() == 7; }},
        {"keyCount", [](GameDatas& d) { d.SetKeyCount(2); },
         [](const GameDatas& d) { return d.keyCount() == 2; }},
        {"levelGiftProgression", [](GameDatas& d) { d.SetLevelGiftProgression(0.5f); },
         [](const GameDatas& d) { return d.levelGiftProgression() == 0.5f; }},
        {"haveGotFirstChestSkin", [](GameDatas& d) { d.SetHaveGotFirstChestSkin(true); },
         [](const GameDatas& d) { return d.haveGotFirstChestSkin(); }},
        {"levelProgression", [](GameDatas& d) { d.SetLevelProgression(4); },
         [](const GameDatas& d) { return d.levelProgression() == 4; }},
        {"haveCompleteTutorial", [](GameDatas& d) { d.SetHaveCompleteTutorial(true); },
         [](const GameDatas& d) { return d.haveCompleteTutorial(); }},
        {"postGameLevelDoneCount", [](GameDatas& d) { d.SetPostGameLevelDoneCount(6); },
         [](const GameDatas& d) { return d.postGameLevelDoneCount() == 6; }},
        {"totalLevelDoneCount", [](GameDatas& d) { d.SetTotalLevelDoneCount(8); },
         [](const GameDatas& d) { return d.totalLevelDoneCount() == 8; }},
        {"currentLevelAttemps", [](GameDatas& d) { d.SetCurrentLevelAttemps(2); },
         [](const GameDatas& d) { return d.currentLevelAttemps() == 2; }},
        {"unlockableContentDataArray",
         [](GameDatas& d) {
             d.SetUnlockableContentDataArray({UnlockableContentData{1, {0, 1}}});
         },
         [](const GameDatas& d)
         { return d.unlockableContentDataArray().at(0).currentUnlockableContentID == 1; }},
        {"isSoundActive", [](GameDatas& d) { d.SetIsSoundActive(false); },
         [](const GameDatas& d) { return !d.isSoundActive(); }},
        {"musicVolume", [](GameDatas& d) { d.SetMusicVolume(0.5f); },
         [](const GameDatas& d) { return d.musicVolume() == 0.5f; }},
        {"sfxVolume", [](GameDatas& d) { d.SetSfxVolume(0.25f); },
         [](const GameDatas& d) { return d.sfxVolume() == 0.25f; }},
        {"isVibrationActive", [](GameDatas& d) { d.SetIsVibrationActive(false); },
         [](const GameDatas& d) { return !d.isVibrationActive(); }},
        {"enableOENotifications", [](GameDatas& d) { d.SetEnableOENotifications(true); },
         [](const GameDatas& d) { return d.enableOENotifications(); }},
        {"UpdateLastDailyGiftDate", [](GameDatas& d) { d.UpdateLastDailyGiftDate(); },
         [this](const GameDatas& d) { return d.savedDatas().lastDailyGiftDate == now; }},
    };
    for (const Case& c : cases)
    {
        // A fresh object for each row, since dirty would otherwise still be set from the row
        // before. It is configured but not loaded, so the setters have to work without a load.
        GameDatas& d = NewRun();
        ASSERT_FALSE(d.dirty);
        c.set(d);
        EXPECT_TRUE(d.dirty) << c.name;
        EXPECT_TRUE(c.check(d)) << c.name;
    }
}

TEST_F(GameDatasTest, SoundSettersDriveTheMixerInDecibels)
{
    GameDatas& d = NewRun();
    // The sound switch moves the Master level between two ends, -80 dB for off and 0 dB for on;
    // the music and sfx volumes have levels of their own.
    d.SetIsSoundActive(false);
    EXPECT_EQ(MixerDb("Master"), -80.0f);
    d.SetIsSoundActive(true);
    EXPECT_EQ(MixerDb("Master"), 0.0f);
    // A volume v becomes -80 * (1 - v) dB, linear in decibels: 0.25 gives -60, 0.75 gives -20 and
    // 0 gives -80.
    d.SetMusicVolume(0.25f);
    EXPECT_EQ(MixerDb("Music"), -60.0f);
    d.SetSfxVolume(0.0f);
    EXPECT_EQ(MixerDb("Sfx"), -80.0f);
    d.SetSfxVolume(0.75f);
    EXPECT_EQ(MixerDb("Sfx"), -20.0f);

    // Without a mixer the setters still store their values.
    GameDatas noMixer;
    // This object was not configured at all, so it has no mixer to drive. The value and the dirty
    // mark must not depend on one.
    noMixer.SetMusicVolume(0.5f);
    EXPECT_EQ(noMixer.musicVolume(), 0.5f);
    EXPECT_TRUE(noMixer.dirty);
}

TEST_F(GameDatasTest, StoredSettingsAreLoadedAndAppliedToTheMixer)
{
    {
        // Writes the settings through a store of its own and saves them before Loaded() opens a
        // second store on the same file.
        PreferenceStore store(folder / PreferenceStore::kFileName);
        store.SetInt(PlayerPrefKey::SoundActive, 0);
        store.SetInt(PlayerPrefKey::VibrationActive, 0);
        store.SetFloat(PlayerPrefKey::MusicVolume, 0.25f);
        store.SetFloat(PlayerPrefKey::SfxVolume, 0.5f);
        // Stored flags are whole numbers, and any value other than 0 should read as true; 7 tells
        // that apart from a comparison with 1.
        store.SetInt(PlayerPrefKey::EnableOENotifications, 7);
        store.SetInt(PlayerPrefKey::FirstTimeOEPopup, 0);
        ASSERT_TRUE(store.Save());
    }
    GameDatas& d = Loaded();
    EXPECT_FALSE(d.isSoundActive());
    EXPECT_FALSE(d.isVibrationActive());
    EXPECT_EQ(d.musicVolume(), 0.25f);
    EXPECT_EQ(d.sfxVolume(), 0.5f);
    EXPECT_TRUE(d.enableOENotifications());
    EXPECT_FALSE(d.playerPrefDatas().firstTimeOEPopup);

    // Sets dirty on purpose. LoadSettings() afterwards leaves it false, so the new session count
    // stays in memory until some other change causes a save.
    d.SetSessionCount(d.sessionCount() + 1);
    d.LoadSettings();
    EXPECT_FALSE(d.dirty);
    EXPECT_EQ(MixerDb("Master"), -80.0f);
    EXPECT_EQ(MixerDb("Music"), -60.0f);
    EXPECT_EQ(MixerDb("Sfx"), -40.0f);
}

TEST_F(GameDatasTest, SaveAndLoadRoundTripTheProgressAndTheSettings)
{
    GameDatas& first = Loaded();
    // Contains a two-byte and a four-byte UTF-8 sequence, which must pass through the JSON text
    // and back without being altered.
    first.SetPlayerName("Zo\xC3\xAB \xF0\x9F\xA5\x8F");
    first.SetSoftCurrency(1234);
    first.SetHardCurrency(5);
    // 0.3 has no exact binary form, so the text needs enough digits to give back the same float.
    first.SetLevelGiftProgression(0.3f);
    first.SetTotalLevelDoneCount(21);
    first.SetFakeRVRetryUsed(true);
    first.SetUnlockableContentDataArray({{2, {0, 2}}, {0, {0}}, {1, {0, 1, 3}}});
    first.SetIsSoundActive(false);
    first.SetMusicVolume(0.4f);
    first.SetSfxVolume(0.6f);
    first.SetIsVibrationActive(false);
    first.UpdateLastDailyGiftDate();
    ASSERT_TRUE(first.SaveDatas());
    EXPECT_FALSE(first.dirty);
    // A copy, because the second Loaded() below destroys the object that first refers to.
    const SavedDatas saved = first.savedDatas();

    // An ordered_json keeps the members in file order, whereas the plain json type would sort them
    // by key, and the first and last member could not be checked.
    const nlohmann::ordered_json onDisk = nlohmann::ordered_json::parse(SaveJson(SavePath()));
    EXPECT_EQ(onDisk.begin().key(), "lastApplicationLaunchTime");
    EXPECT_EQ(onDisk.back(), SavedDatas::ToJson(saved).back());
    EXPECT_EQ(SaveJson(SavePath()), SavedDatas::ToJsonText(saved));

    const PreferenceStore stored(folder / PreferenceStore::kFileName);
    // The fallback of -1 is a value that is not stored here, so a key that was not written cannot
    // pass for a stored 0.
    EXPECT_EQ(stored.GetInt(PlayerPrefKey::SoundActive, -1), 0);
    EXPECT_EQ(stored.GetInt(PlayerPrefKey::VibrationActive, -1), 0);
    EXPECT_EQ(stored.GetFloat(PlayerPrefKey::MusicVolume, -1.0f), 0.4f);
    EXPECT_EQ(stored.GetFloat(PlayerPrefKey::SfxVolume, -1.0f), 0.6f);
    // Written although no setter touched it; Language, which is not written, has no key at all
    // afterwards.
    EXPECT_EQ(stored.GetInt(PlayerPrefKey::FirstTimeOEPopup, -1), 1);
    EXPECT_FALSE(stored.HasKey(PlayerPrefKey::Language));

    GameDatas& second = Loaded();
    EXPECT_EQ(second.savedDatas(), saved);
    EXPECT_EQ(second.playerName(), "Zo\xC3\xAB \xF0\x9F\xA5\x8F");
    EXPECT_FALSE(second.isSoundActive());
    EXPECT_FALSE(second.isVibrationActive());
    EXPECT_EQ(second.musicVolume(), 0.4f);
    EXPECT_EQ(second.sfxVolume(), 0.6f);
    EXPECT_FALSE(second.dirty);
}

TEST_F(GameDatasTest, LoadRewritesAGoodFileAndKeepsItAsTheBackup)
{
    // A hand-edited file: indented.
    const std::string original = Testing::SaveTextWith(R"({"softCurrency":77,"playerName":"Bo"})", 2);
    // The text is valid but not in the layout the game writes, so a rewrite by the load can be
    // told from a file left alone.
    WriteSave(SavePath(), original);
    GameDatas& d = Loaded();
    EXPECT_EQ(d.softCurrency(), 77u);
    EXPECT_FALSE(d.dirty);

    SavedDatas expected;
    expected.softCurrency = 77;
    expected.playerName = "Bo";
    // The rewritten file has the compact layout and holds the record as it was read. The default
    // entries for the three categories are added in memory and are not in this text.
    EXPECT_EQ(SaveJson(SavePath()), SavedDatas::ToJsonText(expected));
    // The backup is the file exactly as it was found, indentation included.
    EXPECT_EQ(SaveJson(BackupPath()), original);
    EXPECT_TRUE(folder.Entries("product.sav.damaged").empty());
}

// A readable save can still hold values the game cannot work with. These rows pin what loading
// puts in their place and what it leaves alone.
TEST_F(GameDatasTest, LoadRepairsTheRecord)
{
    struct Case
    {
        const char* name;
        std::size_t categories;
        std::string json;
        std::string expectedName;
        std::vector<UnlockableContentData> expectedList;
    };
    // An empty name becomes PLAYER. An empty or absent unlocked list becomes {0} even if another
    // item is worn, so a current item of 1 ends as {1, {0}}. Too few entries are filled up to the
    // number of categories, while surplus entries stay.
    const Case cases[] = {
        {"empty name", 3, R"({"playerName":""})", "PLAYER", Defaults(3)},
        {"missing list", 2, R"({"playerName":"Kim"})", "Kim", Defaults(2)},
        {"no categories", 0, R"({})", "PLAYER", {}},
        {"new category added since the save",
         3,
         R"({"unlockableContentDataList":[{"currentUnlockableContentID":2,"unlockedContentList":[0,2,4]}]})",
         "PLAYER",
         {{2, {0, 2, 4}}, {0, {0}}, {0, {0}}}},
        {"empty unlocked list",
         2,
         R"({"unlockableContentDataList":[{"currentUnlockableContentID":1,"unlockedContentList":[]},)"
         R"({"currentUnlockableContentID":3,"unlockedContentList":[0,3]}]})",
         "PLAYER",
         {{1, {0}}, {3, {0, 3}}}},
        {"missing unlocked list",
         1,
         R"({"unlockableContentDataList":[{"currentUnlockableContentID":4}]})",
         "PLAYER",
         {{4, {0}}}},
        {"more entries than categories",
         1,
         R"({"unlockableContentDataList":[{"unlockedContentList":[0]},{"unlockedContentList":[0,1]}]})",
         "PLAYER",
         {{0, {0}}, {0, {0, 1}}}},
    };
    for (const Case& c : cases)
    {
        TempFolder own;
        // Set before Loaded(), since the number of records to fill up to is asked for during the
        // load.
        categories = c.categories;
        WriteSave(own / "product.sav", Testing::SaveTextWith(c.json));
        GameDatas& d = Loaded(own.path());
        EXPECT_EQ(d.playerName(), c.expectedName) << c.name;
        EXPECT_EQ(d.unlockableContentDataArray(), c.expectedList) << c.name;
        // Repairs alone do not mark the data dirty, so they do not cause a save by themselves.
        EXPECT_FALSE(d.dirty) << c.name;
    }
}

// Whatever is wrong with the main file, the outcome is the same: its bytes are moved aside
// unchanged, the backup is loaded, and a good main file is written again.
TEST_F(GameDatasTest, ADamagedSaveIsMovedAsideAndTheBackupRecoversTheProgress)
{
    SavedDatas good;
    good.softCurrency = 300;
    good.playerName = "Backup";
    good.unlockableContentDataList = Defaults(3);
    const std::string goodFrame = SavedDatas::ToFileBytes(good);

    std::string flipped = goodFrame;
    // Changes one bit close to the end, inside the payload, so the length and the start of the
    // frame still look right.
    flipped[flipped.size() - 5] ^= 0x20;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The rows move inwards layer by layer: bytes that are no complete frame, a payload that does
    // not match its checksum, a sound frame around broken or non-object JSON, and finally valid
    // JSON whose members are absent or of the wrong kind. An empty object counts as damage too,
    // not as a new player.
    const Case cases[] = {
        {"empty file", ""},
        {"foreign bytes", "\x89PNG\r\n\x1a\n not a save at all"},
        {"torn write", goodFrame.substr(0, goodFrame.size() / 2)},
        {"flipped bit", flipped},
        {"framed garbage", SaveFraming::Encode("{\"softCurrency\":")},
        {"framed non-object", SaveFraming::Encode("[1,2,3]")},
        {"wrong member type",
         SaveFraming::Encode(Testing::SaveTextWith(R"({"softCurrency":"lots","playerName":"Main"})"))},
        {"negative count", SaveFraming::Encode(Testing::SaveTextWith(R"({"sessionCount":-4})"))},
        {"no members", SaveFraming::Encode("{}")},
        {"members missing", SaveFraming::Encode(R"({"softCurrency":5,"playerName":"Main"})")},
        // Copying a document recurses once per level: this one would overflow the stack.
        {"nested a million levels deep",
         SaveFraming::Encode(R"({"playerName":"Main","extra":)" + std::string(1000000, '[') +
                             std::string(1000000, ']') + "}")},
    };
    for (const Case& c : cases)
    {
        TempFolder own;
        WriteBytes(own / "product.sav", c.bytes);
        WriteBytes(own / "product.sav.bak", goodFrame);
        // The log is shared by the cases; clearing it makes sure that a message comes from the
        // load below and not from an earlier row.
        logged.clear();

        // Only the save folder changes here; the preference store stays in the fixture's folder.
        GameDatas& d = Loaded(own.path());
        EXPECT_EQ(d.savedDatas(), good) << c.name;
        EXPECT_FALSE(d.dirty) << c.name;

        const std::vector<std::string> aside = own.Entries("product.sav.damaged-");
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(ReadBytes(own / aside[0]), c.bytes) << c.name;
        EXPECT_EQ(ReadBytes(own / "product.sav"), goodFrame) << c.name;
        // The damaged file must not be rotated into the backup, or the only good copy would be
        // lost.
        EXPECT_EQ(ReadBytes(own / "product.sav.bak"), goodFrame) << c.name;
        EXPECT_NE(logged.find("GameDatas - LoadDatas() - "), std::string::npos) << c.name;
    }
}

TEST_F(GameDatasTest, ASpecialFileInPlaceOfTheSaveOrTheSettingsIsSkippedAndKept)
{
    SavedDatas good;
    good.softCurrency = 300;
    good.unlockableContentDataList = Defaults(3);
    const std::string goodFrame = SavedDatas::ToFileBytes(good);
    struct Case
    {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Reading these like ordinary files would hang the game: opening a FIFO for reading waits for
    // a writer, and /dev/zero has no end. The load therefore has to look at the kind of file
    // before it reads.
    const Case cases[] = {
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder own;
        c.make(own / "product.sav");
        // The settings are read from the fixture's folder.
        const std::filesystem::path settings = folder / PreferenceStore::kFileName;
        // Clears the path first, because neither mkfifo nor create_symlink replaces an existing
        // entry.
        std::filesystem::remove(settings);
        c.make(settings);
        WriteBytes(own / "product.sav.bak", goodFrame);
        logged.clear();

        GameDatas& d = Loaded(own.path());
        EXPECT_EQ(d.savedDatas(), good);
        EXPECT_NE(logged.find("is not a regular file"), std::string::npos) << logged;
        EXPECT_EQ(ReadBytes(own / "product.sav"), goodFrame);
        // Neither special file is deleted: each is kept aside under its own name.
        const std::vector<std::string> aside = own.Entries("product.sav.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        // symlink_status() describes the link itself. A call that follows links would report on
        // /dev/zero and could not show that the link was kept.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(own / aside[0])));
        const std::vector<std::string> keptSettings =
            folder.Entries(std::string(PreferenceStore::kFileName) + ".damaged-");
        ASSERT_EQ(keptSettings.size(), 1u);
        EXPECT_FALSE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / keptSettings[0])));
        // The settings folder is shared by both cases, so the kept file goes now; otherwise the
        // second case would find two.
        std::filesystem::remove(folder / keptSettings[0]);
    }

    // With only the special file and no backup, the game starts from the defaults.
    TempFolder alone;
    // No backup exists here, so the load has nothing to recover from and must still return instead
    // of waiting on the FIFO.
    ASSERT_EQ(::mkfifo((alone / "product.sav").c_str(), 0600), 0);
    EXPECT_EQ(Loaded(alone.path()).savedDatas().softCurrency, 0u);
}

// Damage inside a string leaves text that parses and has all members with the right types. This
// shows that the checksum catches what the JSON checks let through.
TEST_F(GameDatasTest, AFlippedLetterInsideAStringKeepsTheJsonValidAndOnlyTheChecksumRejectsIt)
{
    struct Case
    {
        const char* name;
        bool withBackup;
    };
    const Case cases[] = {{"with a backup", true}, {"without a backup", false}};
    for (const Case& c : cases)
    {
        TempFolder own;
        GameDatas& d = Loaded(own.path());
        d.SetPlayerName("Keeper");
        d.SetSoftCurrency(100);
        ASSERT_TRUE(d.SaveDatas()) << c.name;
        // Copied while the balance is 100. With a backup this is the record that must return,
        // because the next save moves that file to the backup and the 300-coin main file is the
        // one damaged below.
        SavedDatas expected = d.savedDatas();
        if (c.withBackup)
        {
            d.SetSoftCurrency(300);
            ASSERT_TRUE(d.SaveDatas()) << c.name; // the 100-coin file becomes the backup
        }
        else
        {
            // With no backup to fall back on, the result is a new player's record, including the
            // default entries for the fixture's three categories.
            expected = SavedDatas{};
            expected.unlockableContentDataList = Defaults(3);
        }

        // "Keeper" becomes "keeper": the frame and the JSON around it are untouched.
        std::string bytes = ReadBytes(own / "product.sav");
        // Searching with the quotes finds the whole string value, and at + 1 then skips the
        // opening quote. Flipping bit 0x20 of an ASCII letter changes its case and nothing else,
        // so the length stays the same.
        const std::size_t at = bytes.find("\"Keeper\"");
        ASSERT_NE(at, std::string::npos) << c.name;
        bytes[at + 1] ^= 0x20;
        WriteBytes(own / "product.sav", bytes);
        // Reads the text after the frame header directly and so bypasses the checksum. The two
        // checks below make sure the damage really is invisible to the JSON reader.
        const SavedDatasRead unchecked =
            SavedDatas::FromJsonText(std::string_view(bytes).substr(SaveFraming::kHeaderSize), "product.sav");
        ASSERT_TRUE(unchecked.ok) << c.name << ": the damaged text still reads as a save";
        ASSERT_EQ(unchecked.record.playerName, "keeper") << c.name;
        logged.clear();

        GameDatas& reloaded = Loaded(own.path());
        EXPECT_EQ(reloaded.savedDatas(), expected) << c.name;
        EXPECT_NE(logged.find("checksum mismatch"), std::string::npos) << c.name << ": " << logged;
        const std::vector<std::string> aside = own.Entries("product.sav.damaged-");
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(ReadBytes(own / aside[0]), bytes) << c.name << ": kept aside for inspection";
    }
}

TEST_F(GameDatasTest, BothFilesDamagedMeansDefaultsAndBothKeptAside)
{
    WriteBytes(SavePath(), "garbage one");
    // The frame and the JSON are valid; only the type of keyCount is wrong, so the backup is
    // rejected at a later stage than the main file.
    WriteBytes(BackupPath(), SaveFraming::Encode(R"({"keyCount":"two"})"));
    GameDatas& d = Loaded();

    SavedDatas expected;
    expected.unlockableContentDataList = Defaults(3);
    EXPECT_EQ(d.savedDatas(), expected);
    EXPECT_EQ(folder.Entries("product.sav.damaged-").size(), 1u);
    EXPECT_EQ(folder.Entries("product.sav.bak.damaged-").size(), 1u);
    // Defaults are not written by the load, so after both files have been moved aside neither name
    // exists until the first save.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));

    // The first save after that starts a fresh file; there is no good file to back up yet.
    d.SetSoftCurrency(1);
    ASSERT_TRUE(d.SaveDatas());
    EXPECT_EQ(Loaded().softCurrency(), 1u);
    // Still one: the file written by the save above loads cleanly and is not moved aside.
    EXPECT_EQ(folder.Entries("product.sav.damaged-").size(), 1u);
}

TEST_F(GameDatasTest, ASaveCutOffBeforeItsRenameIsRecoveredFromTheTemporaryFile)
{
    SavedDatas older;
    older.softCurrency = 100;
    older.unlockableContentDataList = Defaults(3);
    SavedDatas newer = older;
    newer.softCurrency = 250;
    newer.totalLevelDoneCount = 7;
    // Hides the fixture's member of the same name. These are file times, used to order the files,
    // and have nothing to do with the game clock.
    const auto now = std::filesystem::file_time_type::clock::now();
    struct Case
    {
        const char* name;
        bool mainPresent;
        std::string temporaryBytes;
        std::filesystem::file_time_type temporaryTime;
        // A reference to older or newer above, both of which outlive the table.
        const SavedDatas& expected;
    };
    // The backup is dated one hour back. A complete temporary file dated now is newer, so it wins
    // when there is no main file; dated two hours back it loses to the backup. The torn one keeps
    // only 40 bytes and cannot be decoded. With a main file present, a leftover temporary file is
    // ignored even when it is newer.
    const Case cases[] = {
        {"the exact state of the cut", false, SavedDatas::ToFileBytes(newer), now, newer},
        {"a temporary file older than the backup", false, SavedDatas::ToFileBytes(newer),
         now - std::chrono::hours(2), older},
        {"a torn temporary file", false, SavedDatas::ToFileBytes(newer).substr(0, 40), now, older},
        {"the rename already done", true, SavedDatas::ToFileBytes(newer), now, older},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder own;
        WriteBytes(own / "product.sav.bak", SavedDatas::ToFileBytes(older));
        // Set explicitly, since files written moments apart could otherwise get times too close to
        // tell their order.
        std::filesystem::last_write_time(own / "product.sav.bak", now - std::chrono::hours(1));
        if (c.mainPresent)
        {
            WriteBytes(own / "product.sav", SavedDatas::ToFileBytes(older));
        }
        WriteBytes(own / "product.sav.tmp", c.temporaryBytes);
        std::filesystem::last_write_time(own / "product.sav.tmp", c.temporaryTime);

        // Runs before Loaded(), which changes the folder by recovering the main file. The editor
        // has to choose the same file by itself as the game does.
        const SaveEditorResult dump = SaveEditor::Dump(own.path());
        ASSERT_TRUE(dump.ok) << dump.error;
        EXPECT_EQ(dump.json, SavedDatas::ToJsonText(c.expected));

        EXPECT_EQ(Loaded(own.path()).savedDatas(), c.expected);
        EXPECT_EQ(ReadBytes(own / "product.sav"), SavedDatas::ToFileBytes(c.expected));
        // The older progress stays as the backup.
        EXPECT_EQ(ReadBytes(own / "product.sav.bak"), SavedDatas::ToFileBytes(older));
        EXPECT_TRUE(own.Entries("product.sav.damaged").empty());
    }
}

TEST_F(GameDatasTest, AMissingSaveWithABackupLoadsTheBackup)
{
    // What a crash between keeping the backup and renaming the new file leaves behind.
    SavedDatas previous;
    previous.levelProgression = 9;
    WriteBytes(BackupPath(), SavedDatas::ToFileBytes(previous));
    GameDatas& d = Loaded();
    EXPECT_EQ(d.levelProgression(), 9);
    // Loading puts the main file back, so the next start does not depend on the backup.
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

TEST_F(GameDatasTest, EachSaveKeepsThePreviousGoodFileAsTheBackup)
{
    GameDatas& d = Loaded();
    d.SetSoftCurrency(10);
    ASSERT_TRUE(d.SaveDatas());
    d.SetSoftCurrency(20);
    ASSERT_TRUE(d.SaveDatas());
    EXPECT_EQ(SavedDatas::ReadFile(SavePath()).record.softCurrency, 20u);
    EXPECT_EQ(SavedDatas::ReadFile(BackupPath()).record.softCurrency, 10u);

    // A save file damaged behind the game's back is moved aside instead of replacing the backup.
    WriteBytes(SavePath(), "scribbled over");
    d.SetSoftCurrency(30);
    ASSERT_TRUE(d.SaveDatas());
    EXPECT_EQ(SavedDatas::ReadFile(SavePath()).record.softCurrency, 30u);
    // Still 10 and not 20: the file with 20 was overwritten by the scribble, so the last good
    // state on disk is the backup, and the save must not replace it with damaged bytes.
    EXPECT_EQ(SavedDatas::ReadFile(BackupPath()).record.softCurrency, 10u);
    EXPECT_EQ(folder.Entries("product.sav.damaged-").size(), 1u);
}

TEST_F(GameDatasTest, AFailedWriteKeepsDirtySkipsTheSettingsAndIsRetried)
{
    // The data folder sits under a regular file, so no file can be created in it.
    const std::filesystem::path blocker = folder / "blocker";
    const std::filesystem::path data = blocker / "data";
    WriteBytes(blocker, "in the way");

    // A folder that cannot be reached loads as a new player, so the test gets a working object
    // whose only trouble is writing.
    GameDatas& d = Loaded(data);
    d.SetSoftCurrency(42);
    d.SetMusicVolume(0.5f);
    EXPECT_FALSE(d.SaveDatas());
    EXPECT_TRUE(d.dirty);
    EXPECT_NE(logged.find("GameDatas - SaveDatas() - cannot write the save file"), std::string::npos)
        << logged;
    // The fixture's folder is writable, so the absent file shows that the settings were skipped
    // because the save failed, not that they could not be written.
    EXPECT_FALSE(std::filesystem::exists(folder / PreferenceStore::kFileName));

    std::filesystem::remove(blocker);
    std::filesystem::create_directories(data);
    // The values are still in memory and dirty is still set, so the same call now writes both the
    // save and the settings.
    ASSERT_TRUE(d.SaveDatas());
    EXPECT_FALSE(d.dirty);
    EXPECT_EQ(SavedDatas::ReadFile(data / "product.sav").record.softCurrency, 42u);
    EXPECT_EQ(PreferenceStore(folder / PreferenceStore::kFileName).GetFloat(PlayerPrefKey::MusicVolume),
              0.5f);
}

TEST_F(GameDatasTest, AFullDiskLeavesThePreviousSaveLoadable)
{
    GameDatas& d = Loaded();
    d.SetSoftCurrency(100);
    ASSERT_TRUE(d.SaveDatas());
    // The exact bytes of the last good save, to compare with once the write has failed.
    const std::string before = ReadBytes(SavePath());

    d.SetSoftCurrency(200);
    {
        AtomicFile::SetWriteHook(
            [](int fd, const void* data, std::size_t size) -> std::ptrdiff_t
            {
                // Accepts 20 bytes per call while more than 20 are asked for, like a short write,
                // then reports a full disk for the rest. A payload of 100 bytes would get 80
                // written before the failure, so the save breaks off in the middle and not at its
                // start.
                if (size > 20)
                {
                    return ::write(fd, data, 20);
                }
                errno = ENOSPC;
                return -1;
            });
        const bool saved = d.SaveDatas();
        // The hook is set on the class and not on one object, so it is taken out before the
        // checks; otherwise the later save, and other tests, would write through it.
        AtomicFile::SetWriteHook({});
        EXPECT_FALSE(saved);
    }
    EXPECT_TRUE(d.dirty);
    EXPECT_EQ(ReadBytes(SavePath()), before);
    // The partial temporary file is removed, so a later load cannot come across it.
    EXPECT_FALSE(std::filesystem::exists(folder / "product.sav.tmp"));

    ASSERT_TRUE(d.SaveDatas());
    EXPECT_EQ(Loaded().softCurrency(), 200u);
}

TEST_F(GameDatasTest, SaveWithNothingDirtyWritesNothing)
{
    {
        GameDatas& d = Loaded();
        d.SetSoftCurrency(5);
        ASSERT_TRUE(d.SaveDatas());
    }
    // The boot sequence: load, count the session, re-apply the settings.
    GameDatas& d = Loaded();
    d.SetSessionCount(d.sessionCount() + 1);
    // Leaves dirty false although the session count has just changed, so an ordinary start of the
    // game writes nothing.
    d.LoadSettings();
    ASSERT_FALSE(d.dirty);

    // The marker and the two removals make any write visible: a save would replace the marker,
    // recreate the settings or bring back a backup.
    WriteBytes(SavePath(), "marker");
    std::filesystem::remove(folder / PreferenceStore::kFileName);
    std::filesystem::remove(BackupPath());
    // Having nothing to write counts as success.
    EXPECT_TRUE(d.SaveDatas());
    EXPECT_EQ(ReadBytes(SavePath()), "marker");
    EXPECT_FALSE(std::filesystem::exists(folder / PreferenceStore::kFileName));
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));
}

TEST_F(GameDatasTest, EnableOENotificationsIsNeverWritten)
{
    GameDatas& first = Loaded();
    first.SetEnableOENotifications(true);
    // The setter marks the data dirty, so the settings file is written; this one key is left out
    // of it.
    ASSERT_TRUE(first.SaveDatas());
    EXPECT_FALSE(
        PreferenceStore(folder / PreferenceStore::kFileName).HasKey(PlayerPrefKey::EnableOENotifications));
    EXPECT_FALSE(Loaded().enableOENotifications());

    // A stored value survives a change made during a run.
    preferences->SetInt(PlayerPrefKey::EnableOENotifications, 1);
    // The store belongs to the latest Loaded() run and is used here to put the key on disk
    // directly, as GameDatas does not write it.
    ASSERT_TRUE(preferences->Save());
    GameDatas& second = Loaded();
    EXPECT_TRUE(second.enableOENotifications());
    second.SetEnableOENotifications(false);
    // Changes to this flag last for the current run only, so the stored 1 is read again by the
    // next one.
    ASSERT_TRUE(second.SaveDatas());
    EXPECT_TRUE(Loaded().enableOENotifications());
}

TEST_F(GameDatasTest, DailyGiftNeedsTwentyFourHoursNotANewCalendarDay)
{
    // 23:30 UTC, so the next calendar day starts half an hour later.
    now = 1700000000 - (1700000000 % kDay) + 23 * 3600 + 1800;
    // Midnight of that day plus 84600 seconds, which works out at 1700004600. The first check an
    // hour later then falls on the next date, where a comparison of calendar days would already
    // offer the gift.
    GameDatas& d = Loaded();
    EXPECT_TRUE(d.hasDailyGiftAvailable());

    // Takes the time from the fixture's clock; the getter returns the same seconds as a system
    // time point.
    d.UpdateLastDailyGiftDate();
    EXPECT_TRUE(d.dirty);
    EXPECT_EQ(d.lastDailyGiftDate(), std::chrono::sys_seconds(std::chrono::seconds(now)));
    EXPECT_FALSE(d.hasDailyGiftAvailable());

    const std::uint32_t taken = now;
    now = taken + 3600;
    EXPECT_FALSE(d.hasDailyGiftAvailable());
    now = taken + kDay - 60;
    EXPECT_FALSE(d.hasDailyGiftAvailable());
    // The limit itself is included: 86399 seconds are too few, and 86400 are enough.
    now = taken + kDay - 1;
    EXPECT_FALSE(d.hasDailyGiftAvailable());
    now = taken + kDay;
    EXPECT_TRUE(d.hasDailyGiftAvailable());
    // The clock is turned back ten days. Subtracting unsigned times would wrap around to a huge
    // age and offer the gift, so a date in the future must count as not yet due.
    now = taken - 10 * kDay;
    EXPECT_FALSE(d.hasDailyGiftAvailable());

    now = taken + kDay;
    ASSERT_TRUE(d.SaveDatas());
    EXPECT_EQ(Loaded().savedDatas().lastDailyGiftDate, taken);
    // Goes through datas and not d, because Loaded() on the line above has replaced the object d
    // referred to. The clock still stands a full day after the gift, so the reloaded date makes it
    // available.
    EXPECT_TRUE(datas->hasDailyGiftAvailable());
}
