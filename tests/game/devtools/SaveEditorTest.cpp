/*
 * Tests reading and editing a save from outside a running game. Dump() returns the JSON text
 * together with the file it came from, and Set() turns KEY=VALUE text into a member of the loaded
 * data and writes the save. The tests work in the fixture's folder, change data through Loaded(),
 * and then look at the disk by raw bytes or by loading again. Two rules run through them: a dump
 * leaves the files as they are, and a refused edit changes neither memory nor disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "game/devtools/SaveEditor.h"
#include "tests/game/app/GameDatasFixture.h"

using namespace Corvel;
using Corvel::Testing::ReadBytes;
using Corvel::Testing::WriteBytes;

namespace
{
using SaveEditorTest = Corvel::Testing::GameDatasFixture;
} // namespace

TEST_F(SaveEditorTest, DumpShowsTheSavedJsonText)
{
    // Nothing has been saved yet, and an empty folder is reported as a failure, not as default
    // progress.
    EXPECT_FALSE(SaveEditor::Dump(folder.path()).ok);

    GameDatas& d = Loaded();
    d.SetPlayerName("Dumpy");
    ASSERT_TRUE(d.SaveDatas());
    const SaveEditorResult dump = SaveEditor::Dump(folder.path());
    ASSERT_TRUE(dump.ok) << dump.error;
    EXPECT_EQ(dump.json, SavedDatas::ToJsonText(d.savedDatas()));
    EXPECT_EQ(dump.source, SavePath());
}

TEST_F(SaveEditorTest, DumpFallsBackToTheBackupWithoutTouchingTheDamagedFile)
{
    SavedDatas backup;
    backup.keyCount = 2;
    WriteBytes(BackupPath(), SavedDatas::ToFileBytes(backup));
    WriteBytes(SavePath(), "damaged");

    const SaveEditorResult dump = SaveEditor::Dump(folder.path());
    ASSERT_TRUE(dump.ok) << dump.error;
    EXPECT_EQ(dump.json, SavedDatas::ToJsonText(backup));
    EXPECT_EQ(dump.source, BackupPath());
    EXPECT_EQ(ReadBytes(SavePath()), "damaged");
    // Dump() must not set the damaged file aside under another name either; it only reads.
    EXPECT_TRUE(folder.Entries("product.sav.damaged").empty());

    WriteBytes(BackupPath(), "also damaged");
    const SaveEditorResult none = SaveEditor::Dump(folder.path());
    EXPECT_FALSE(none.ok);
    // With both files unreadable, the error has to name the backup too, so the user knows it was
    // tried.
    EXPECT_NE(none.error.find("product.sav.bak"), std::string::npos) << none.error;
}

TEST_F(SaveEditorTest, DumpSkipsAFifoInPlaceOfTheSaveWithoutWaiting)
{
    SavedDatas backup;
    backup.keyCount = 5;
    WriteBytes(BackupPath(), SavedDatas::ToFileBytes(backup));
    // A plain open of a FIFO for reading waits for a writer, and none comes here. Dump() therefore
    // has to recognise the file type without such a wait, or this test would hang.
    ASSERT_EQ(::mkfifo(SavePath().c_str(), 0600), 0);

    const SaveEditorResult dump = SaveEditor::Dump(folder.path());
    ASSERT_TRUE(dump.ok) << dump.error;
    EXPECT_EQ(dump.source, BackupPath());
    EXPECT_TRUE(std::filesystem::is_fifo(SavePath()));

    std::filesystem::remove(BackupPath());
    const SaveEditorResult none = SaveEditor::Dump(folder.path());
    EXPECT_FALSE(none.ok);
    // The error must still give the reason for the save itself, not just say that there is no
    // backup.
    EXPECT_NE(none.error.find("not a regular file"), std::string::npos) << none.error;
}

// Each value is parsed by the type of its member, then checked in memory and again after a new
// load.
TEST_F(SaveEditorTest, SetParsesTheValueAsTheMembersTypeAndSaves)
{
    struct Case
    {
        const char* assignment;
        std::function<bool(const SavedDatas&)> check;
    };
    const Case cases[] = {
        {"softCurrency=18446744073709551615",
         [](const SavedDatas& r) { return r.softCurrency == 18446744073709551615ull; }},
        {"keyCount=2147483647", [](const SavedDatas& r) { return r.keyCount == 2147483647; }},
        {"levelProgression=3.0", [](const SavedDatas& r) { return r.levelProgression == 3; }},
        {"levelGiftProgression=0.25", [](const SavedDatas& r) { return r.levelGiftProgression == 0.25f; }},
        {"fakeRVRetryUsed=true", [](const SavedDatas& r) { return r.fakeRVRetryUsed; }},
        {"playerName=Zo\xC3\xAB the Great",
         [](const SavedDatas& r) { return r.playerName == "Zo\xC3\xAB the Great"; }},
        {"playerName=123", [](const SavedDatas& r) { return r.playerName == "123"; }},
        {"playerName=\"quoted\\u0021\"", [](const SavedDatas& r) { return r.playerName == "quoted!"; }},
        {"playerName=a=b", [](const SavedDatas& r) { return r.playerName == "a=b"; }},
        {"lastDailyGiftDate=1700000000",
         [](const SavedDatas& r) { return r.lastDailyGiftDate == 1700000000u; }},
        {R"(unlockableContentDataList=[{"currentUnlockableContentID":1,"unlockedContentList":[0,1]}])",
         [](const SavedDatas& r) {
             return r.unlockableContentDataList == std::vector<UnlockableContentData>{{1, {0, 1}}};
         }},
    };
    for (const Case& c : cases)
    {
        categories = 1;
        GameDatas& d = Loaded();
        const SaveEditorResult result = SaveEditor::Set(d, c.assignment);
        ASSERT_TRUE(result.ok) << c.assignment << ": " << result.error;
        // Set() saves by itself, so nothing may be left waiting to be written.
        EXPECT_FALSE(d.dirty) << c.assignment;
        EXPECT_TRUE(c.check(d.savedDatas())) << c.assignment;
        // A value that was only changed in memory would pass the check above and fail here.
        EXPECT_TRUE(c.check(Loaded().savedDatas())) << c.assignment << " was not saved";
    }
}

TEST_F(SaveEditorTest, SetRefusesUnknownKeysAndBadValuesAndChangesNothing)
{
    GameDatas& d = Loaded();
    d.SetSoftCurrency(10);
    ASSERT_TRUE(d.SaveDatas());
    const std::string before = ReadBytes(SavePath());

    struct Case
    {
        const char* assignment;
        const char* errorMentions;
    };
    // Covers the form, the name and the value. A missing equals sign or an empty key is a form
    // error, and names are case-sensitive. 4294967296 is one more than 32 unsigned bits hold.
    // -2147483648 would fit its signed member but is refused, because counts may not be negative.
    // 1e30 is whole but too large for 64 bits, and 1 is not accepted as true.
    const Case cases[] = {
        {"softCurrency", "KEY=VALUE"},
        {"=5", "KEY=VALUE"},
        {"coins=5", "unknown save member \"coins\""},
        {"SoftCurrency=5", "unknown save member"},
        {"softCurrency=-1", "softCurrency"},
        {"softCurrency=lots", "a whole number"},
        {"softCurrency=", "softCurrency"},
        {"sessionCount=4294967296", "32-bit"},
        {"keyCount=1.5", "keyCount"},
        {"keyCount=-1", "bad value \"-1\" for keyCount: expected a whole number >= 0"},
        {"totalLevelDoneCount=-2147483648", "totalLevelDoneCount: expected a whole number >= 0"},
        {"currentLevelAttemps=-3", "currentLevelAttemps: expected a whole number >= 0"},
        {"levelProgression=-1", "levelProgression: expected a whole number >= 0"},
        {"postGameLevelDoneCount=-1", "postGameLevelDoneCount: expected a whole number >= 0"},
        {"ratingPromptShown=-1", "ratingPromptShown: expected a whole number >= 0"},
        {"softCurrency=1e30", "softCurrency: out of range"},
        {"fakeRVRetryUsed=1", "bad value \"1\" for fakeRVRetryUsed: expected true or false"},
        {"levelGiftProgression=half", "a number"},
        {"unlockableContentDataList=5", "an array"},
        {R"(unlockableContentDataList=[{"unlockedContentList":["x"]}])", "unlockedContentList"},
    };
    for (const Case& c : cases)
    {
        const SaveEditorResult result = SaveEditor::Set(d, c.assignment);
        EXPECT_FALSE(result.ok) << c.assignment;
        EXPECT_NE(result.error.find(c.errorMentions), std::string::npos)
            << c.assignment << " -> " << result.error;
        // Checked after each case, so that a partial edit is blamed on the assignment that caused
        // it.
        EXPECT_FALSE(d.dirty) << c.assignment;
        EXPECT_EQ(d.softCurrency(), 10u) << c.assignment;
    }
    // One comparison at the end covers all cases, since none of them may write.
    EXPECT_EQ(ReadBytes(SavePath()), before);
}

TEST_F(SaveEditorTest, SeveralAssignmentsAreAllCheckedBeforeOneWrite)
{
    GameDatas& d = Loaded();
    d.SetSoftCurrency(10);
    ASSERT_TRUE(d.SaveDatas());
    const std::string before = ReadBytes(SavePath());
    // Only one save has been made, so there is no backup yet. The backup read further down must
    // therefore come from the accepted edit.
    ASSERT_FALSE(std::filesystem::exists(BackupPath()));

    // The bad assignment comes last, behind two good ones. Applying them one at a time would have
    // changed softCurrency and keyCount before the error was found.
    const SaveEditorResult refused =
        SaveEditor::Set(d, std::vector<std::string>{"softCurrency=99", "keyCount=3", "sessionCount=-1"});
    EXPECT_FALSE(refused.ok);
    // The result names the assignment that failed, which matters when several are given.
    EXPECT_EQ(refused.assignment, "sessionCount=-1");
    EXPECT_NE(refused.error.find("sessionCount"), std::string::npos) << refused.error;
    EXPECT_EQ(ReadBytes(SavePath()), before) << "an earlier assignment was written";
    EXPECT_FALSE(d.dirty);
    EXPECT_EQ(d.softCurrency(), 10u);
    EXPECT_EQ(Loaded().savedDatas().keyCount, 0);

    GameDatas& again = Loaded();
    const SaveEditorResult accepted =
        SaveEditor::Set(again, std::vector<std::string>{"softCurrency=99", "keyCount=3", "playerName=Ann"});
    ASSERT_TRUE(accepted.ok) << accepted.error;
    // One write: the backup is the file from before the edits, not a half-edited one.
    const SavedDatasRead backup = SavedDatas::ReadFile(BackupPath());
    ASSERT_TRUE(backup.ok) << backup.error;
    // Three separate writes would have left a backup with softCurrency 99 and keyCount 3, the
    // state before the last of them.
    EXPECT_EQ(backup.record.softCurrency, 10u);
    EXPECT_EQ(backup.record.keyCount, 0);
    const SavedDatas saved = Loaded().savedDatas();
    EXPECT_EQ(saved.softCurrency, 99u);
    EXPECT_EQ(saved.keyCount, 3);
    EXPECT_EQ(saved.playerName, "Ann");
}
