/*
 * Tests the checker that follows a save file on disk from one version to the next. Each test
 * writes a save, calls Check(), changes the file and calls Check() again, then reads the sentences
 * it returns, one for each broken rule. The checker remembers the earlier save and counts its
 * checks and failures, so the order of calls matters: the first check after a save is written
 * gives the baseline for the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/app/GameDatas.h"
#include "game/devtools/SaveInvariants.h"
#include "support/GameWorld.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;
using Corvel::Testing::WriteSave;

namespace
{
/// A save as a player has it some way into the game: coins, gems, keys, a few levels done and two
/// items owned besides the first ones.
void Midgame(GameDatas& datas)
{
    datas.SetSoftCurrency(1200);
    datas.SetHardCurrency(30);
    datas.SetKeyCount(2);
    datas.SetLevelProgression(6);
    datas.SetTotalLevelDoneCount(6);
    // Category 0 owns items 0 and 3, category 1 owns items 0 and 2. The cases below add to these
    // lists or take from them.
    datas.SetUnlockableContentDataArray({{0, {0, 3}}, {1, {0, 2}}});
}

// Puts all sentences into one text, so that a search finds the expected one wherever it stands and
// a failure prints them all.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& line : lines)
    {
        all += line + "\n";
    }
    return all;
}
} // namespace

TEST(SaveInvariants, ComparesEachSaveOnDiskWithThePreviousOne)
{
    struct Case
    {
        const char* name;
        std::function<void(GameDatas&)> next; ///< the change made to the midgame save on disk
        std::string broken;                   ///< what the check must say; empty when all holds
    };
    // Money may go down only when an item is gained: 1200 to 200 is fine with the new item 5,
    // while 1200 to 1100 with the same items is a break. Keys may be spent freely, but not below
    // zero. 0 - 300 wraps to 18446744073709551316, which is more than 1200, so a test for falling
    // amounts alone would miss it.
    const std::vector<Case> cases = {
        {"coins earned and a level won",
         [](GameDatas& d) { d.SetSoftCurrency(1500), d.SetLevelProgression(7); }, ""},
        {"coins spent on an item",
         [](GameDatas& d) {
             d.SetSoftCurrency(200), d.SetUnlockableContentDataArray({{0, {0, 3, 5}}, {1, {0, 2}}});
         },
         ""},
        {"keys spent in the chest room", [](GameDatas& d) { d.SetKeyCount(0); }, ""},
        {"coins lost with no item", [](GameDatas& d) { d.SetSoftCurrency(1100); },
         "softCurrency went down from 1200 to 1100 with no item bought"},
        {"gems lost with no item", [](GameDatas& d) { d.SetHardCurrency(0); },
         "hardCurrency went down from 30 to 0 with no item bought"},
        {"coins wrapped below zero", [](GameDatas& d) { d.SetSoftCurrency(std::uint64_t{0} - 300); },
         "softCurrency is 18446744073709551316: a negative amount wrapped round"},
        {"keys stored below zero", [](GameDatas& d) { d.SetKeyCount(-3); },
         "keyCount is stored as -3, below zero"},
        {"an owned item lost",
         [](GameDatas& d) {
             d.SetUnlockableContentDataArray({{0, {0, 3}}, {1, {0}}});
         },
         "item 2 of category 1 was owned and is not any more"},
        {"a whole category lost",
         [](GameDatas& d) {
             // A missing category counts as the loss of its items, so the message names an item,
             // not the category.
             d.SetUnlockableContentDataArray({{0, {0, 3}}});
         },
         "item 0 of category 1 was owned and is not any more"},
        {"the level progression moved back", [](GameDatas& d) { d.SetLevelProgression(5); },
         "levelProgression moved back from 6 to 5"},
        {"the levels done moved back", [](GameDatas& d) { d.SetTotalLevelDoneCount(2); },
         "totalLevelDoneCount moved back from 6 to 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder data;
        WriteSave(data.path(), Midgame);
        // A new checker and folder for each case keep the counts and the baseline apart.
        SaveInvariants invariants(data.path());
        ASSERT_TRUE(invariants.Check().empty());
        WriteSave(data.path(), c.next);
        const std::vector<std::string> broken = invariants.Check();
        if (c.broken.empty())
        {
            EXPECT_TRUE(broken.empty()) << Joined(broken);
        }
        else
        {
            // Searches for a part of the text, because one change may break several rules, as when
            // a category with two items disappears.
            EXPECT_NE(Joined(broken).find(c.broken), std::string::npos) << Joined(broken);
        }
        EXPECT_EQ(invariants.failures(), static_cast<int>(broken.size()));
        // A break is told once: the next check compares with the save that broke it.
        EXPECT_TRUE(invariants.Check().empty()) << Joined(broken);
        // The baseline, the change and the repeat make three; checks are counted whether or not
        // they find anything.
        EXPECT_EQ(invariants.checks(), 3);
    }
}

TEST(SaveInvariants, TheSaveMustLoadOnceItWasWritten)
{
    TempFolder data;
    SaveInvariants invariants(data.path());
    EXPECT_TRUE(invariants.Check().empty()) << "no save before the game's first one";

    WriteSave(data.path(), Midgame);
    EXPECT_TRUE(invariants.Check().empty());
    const std::filesystem::path save = data / "product.sav";
    {
        // The inner block closes the stream, so the cut-off JSON is on disk before the check reads
        // it.
        std::ofstream damaged(save, std::ios::binary | std::ios::trunc);
        damaged << "{\"softCurrency\": 12";
    }
    std::vector<std::string> broken = invariants.Check();
    // Just one sentence: a save that can't be read is not also compared with the previous one.
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("product.sav does not load"), std::string::npos) << broken[0];

    // A missing file was fine before the first save, but is a failure once a save has been seen.
    std::filesystem::remove(save);
    broken = invariants.Check();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("the file is gone"), std::string::npos) << broken[0];
    EXPECT_EQ(invariants.failures(), 2);

    // The game writes it again, as it was: everything holds once more.
    WriteSave(data.path(), Midgame);
    // Neither the damage nor the missing file may leave the checker failing once a good save is
    // back.
    EXPECT_TRUE(invariants.Check().empty());
}
