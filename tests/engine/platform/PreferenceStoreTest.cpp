/*
 * Checks a store of int and float values kept in one JSON file: what survives a save and a reload,
 * how damaged files are handled, and what a failed save leaves behind. Most tests write through
 * one PreferenceStore and then build another on the same path, so that the values read come from
 * disk and not from memory. The fixture gives each test its own folder and collects log lines in a
 * string, where tests look for the store's messages.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::ReadBytes;
using Corvel::Testing::TempFolder;
using Corvel::Testing::WriteBytes;

namespace
{
class PreferenceStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink captures this, so TearDown must swap it out before the fixture is destroyed.
        m_previousSink = Log::SetSink([this](LogLevel, const std::string& line) { logged += line + "\n"; });
        Log::SetEcho(false);
    }
    void TearDown() override
    {
        Log::SetSink(std::move(m_previousSink));
        Log::SetEcho(true);
    }

    TempFolder folder;
    // Has to stay below folder: members are initialised in declaration order, and this one reads
    // folder.
    std::filesystem::path file = folder / PreferenceStore::kFileName;
    std::string logged;

private:
    Log::Sink m_previousSink;
};
} // namespace

TEST_F(PreferenceStoreTest, RoundTripsValuesAndKeepsEachKeysType)
{
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("sound"));
        store.SetInt("sound", 0);
        // The smallest 32-bit int, written as a subtraction because 2147483648 alone does not fit
        // an int.
        store.SetInt("big", -2147483647 - 1);
        store.SetFloat("music", 0.1f);
        store.SetFloat("whole", 1.0f);
        store.SetFloat("tiny", 1.0e-30f);
        store.SetInt("changesType", 4);
        // Setting the key as a float replaces the int 4, which must not come back after the
        // reload.
        store.SetFloat("changesType", 0.5f);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore reloaded(file);
    EXPECT_TRUE(reloaded.HasKey("sound"));
    EXPECT_EQ(reloaded.GetInt("sound", 7), 0);
    EXPECT_EQ(reloaded.GetInt("big"), -2147483647 - 1);
    // Compared exactly: the text in the file must carry enough digits to restore the very same
    // float.
    EXPECT_EQ(reloaded.GetFloat("music"), 0.1f);
    EXPECT_EQ(reloaded.GetFloat("whole"), 1.0f);
    EXPECT_EQ(reloaded.GetFloat("tiny"), 1.0e-30f);
    EXPECT_EQ(reloaded.GetFloat("changesType"), 0.5f);

    // A key read as the other type answers the default: "whole" is a float even though it is 1.
    EXPECT_EQ(reloaded.GetInt("whole", -3), -3);
    EXPECT_EQ(reloaded.GetFloat("sound", 2.5f), 2.5f);
    EXPECT_EQ(reloaded.GetInt("changesType", -1), -1);
    EXPECT_EQ(reloaded.GetInt("absent", 9), 9);
    EXPECT_TRUE(reloaded.movedAside().empty());
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeleted)
{
    PreferenceStore store(file);
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    ASSERT_TRUE(store.Save());
    store.DeleteKey("a");
    store.DeleteKey("never there");
    ASSERT_TRUE(store.Save());

    PreferenceStore reloaded(file);
    EXPECT_FALSE(reloaded.HasKey("a"));
    EXPECT_TRUE(reloaded.HasKey("b"));
}

TEST_F(PreferenceStoreTest, SaveWithoutChangesLeavesTheFileAlone)
{
    PreferenceStore store(file);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    // Changes the file behind the store's back. If the next Save wrote anyway, the 2 would turn
    // back into the store's own 1.
    WriteBytes(file, R"({"ints":{"a":2}})");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(file), R"({"ints":{"a":2}})");
}

TEST_F(PreferenceStoreTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    // Besides broken syntax, the list has valid JSON that breaks the format: 3000000000 exceeds
    // the int maximum of 2147483647, 1e39 and -3.5e38 lie outside the float range of about 3.4e38,
    // and one entry uses the same key under both types.
    const std::string damaged[] = {
        "",
        "not json",
        R"({"ints":{"a":1})",
        "[1,2]",
        R"({"ints":{"a":"1"}})",
        R"({"ints":{"a":1.5}})",
        R"({"ints":{"a":3000000000}})",
        R"({"floats":{"a":true}})",
        R"({"floats":{"a":1e39}})",
        R"({"floats":{"a":-3.5e38}})",
        R"({"ints":[1]})",
        R"({"ints":{"a":1},"floats":{"a":1.0}})",
        R"({"strings":{"a":"x"}})",
    };
    for (const std::string& bytes : damaged)
    {
        TempFolder own;
        const std::filesystem::path prefs = own / PreferenceStore::kFileName;
        WriteBytes(prefs, bytes);
        logged.clear();

        PreferenceStore store(prefs);
        EXPECT_FALSE(store.HasKey("a")) << bytes;
        ASSERT_FALSE(store.movedAside().empty()) << bytes;
        // The damaged bytes are kept unchanged under the new path, while the original name becomes
        // free for the next save.
        EXPECT_EQ(ReadBytes(store.movedAside()), bytes);
        EXPECT_FALSE(std::filesystem::exists(prefs)) << bytes;
        EXPECT_NE(logged.find("PreferenceStore - "), std::string::npos) << bytes;

        store.SetInt("a", 5);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(PreferenceStore(prefs).GetInt("a"), 5) << bytes;
    }
}

TEST_F(PreferenceStoreTest, AFailedSaveKeepsTheChangesForTheNextSave)
{
    // A regular file in the parent folder's place makes the save fail without relying on file
    // permissions.
    WriteBytes(folder / "blocker", "a file where the folder should be");
    const std::filesystem::path prefs = folder / "blocker" / PreferenceStore::kFileName;
    PreferenceStore store(prefs);
    store.SetFloat("music", 0.25f);
    EXPECT_FALSE(store.Save());
    EXPECT_NE(logged.find("PreferenceStore - cannot save"), std::string::npos) << logged;

    std::filesystem::remove(folder / "blocker");
    std::filesystem::create_directory(folder / "blocker");
    // Nothing is set between the two saves, so this one writes the value only if the failed save
    // left it marked as unsaved.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(prefs).GetFloat("music"), 0.25f);
}
