/*
 * Tests the save editor, which prints a save as JSON text and sets one member from a KEY=VALUE
 * string. Dump works on a folder and falls back to the backup when the main file cannot be read.
 * Set works on loaded game data, parses the value by the type of the member and saves at once. The
 * tests check both the record in memory and the files, so a refused edit must leave each as it
 * was.
 */
#include <gtest/gtest.h>

#include "game/app/SaveEditor.h"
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
    // No save has been written yet, and Dump reports that as a failure instead of showing a
    // default record.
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
    // The backup holds a key count of 2, which differs from the default, so the dump can be told
    // from that of an empty record.
    WriteBytes(BackupPath(), SavedDatas::ToFileBytes(backup));
    WriteBytes(SavePath(), "damaged");

    const SaveEditorResult dump = SaveEditor::Dump(folder.path());
    ASSERT_TRUE(dump.ok) << dump.error;
    EXPECT_EQ(dump.json, SavedDatas::ToJsonText(backup));
    EXPECT_EQ(dump.source, BackupPath());
    // Dump only reads. It neither repairs the damaged file nor sets a copy of it aside.
    EXPECT_EQ(ReadBytes(SavePath()), "damaged");
    EXPECT_TRUE(folder.Entries("product.sav.damaged").empty());

    WriteBytes(BackupPath(), "also damaged");
    const SaveEditorResult none = SaveEditor::Dump(folder.path());
    EXPECT_FALSE(none.ok);
    // With both files unreadable, the error has to mention the backup, the last one tried.
    EXPECT_NE(none.error.find("product.sav.bak"), std::string::npos) << none.error;
}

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
        {"keyCount=-2", [](const SavedDatas& r) { return r.keyCount == -2; }},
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
        // A clear dirty flag shows that Set has already saved and left nothing pending.
        EXPECT_FALSE(d.dirty) << c.assignment;
        EXPECT_TRUE(c.check(d.savedDatas())) << c.assignment;
        // The same check runs on the record from another Loaded() call, which is how a value that
        // stayed in memory would show up.
        EXPECT_TRUE(c.check(Loaded().savedDatas())) << c.assignment << " was not saved";
    }
}

TEST_F(SaveEditorTest, SetRefusesUnknownKeysAndBadValuesAndChangesNothing)
{
    GameDatas& d = Loaded();
    // Ten coins are saved first, so the loop can see a partly applied edit both in memory and in
    // the file.
    d.SetSoftCurrency(10);
    ASSERT_TRUE(d.SaveDatas());
    const std::string before = ReadBytes(SavePath());

    struct Case
    {
        const char* assignment;
        const char* errorMentions;
    };
    // The first two texts lack a value or a key. Member names are case-sensitive, so
    // "SoftCurrency" is unknown. 4294967296 is one more than 32 unsigned bits can hold, and 1.5
    // has a fraction, so neither is cut to fit. A flag takes true or false, not 1.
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
        // A refusal must not leave the data marked as changed, or a later save would write it out.
        EXPECT_FALSE(d.dirty) << c.assignment;
        EXPECT_EQ(d.softCurrency(), 10u) << c.assignment;
    }
    // Compares the raw bytes after the whole series, so even a rewrite with different contents by
    // just one case would be seen.
    EXPECT_EQ(ReadBytes(SavePath()), before);
}
