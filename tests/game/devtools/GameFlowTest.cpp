#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/boot/GameApp.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
std::vector<nlohmann::json> JsonLinesOf(std::istream& in)
{
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line[0] == '{')
        {
            lines.push_back(nlohmann::json::parse(line));
        }
    }
    return lines;
}

GameOptions HeadlessBot(const std::filesystem::path& data, int matches, std::uint32_t seed)
{
    GameOptions options;
    options.headless = true;
    options.autoplay = true;
    options.matches = matches;
    options.seed = seed;
    options.utcNow = 1767225600;
    options.dataDir = data;
    options.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    return options;
}
} // namespace

// The whole loop through real touches: the bot presses start on the main menu, plays the match on
// a level with a finisher, guesses in the duel, collects on the win panel, and the game goes back
// to the menu with the next level loaded behind it, where the bot presses start again.
TEST(GameFlow, MenuStartMatchFinisherAndBackToTheMenuWithTheNextLevel)
{
    TempFolder data;
    // Three levels done: the next is Classic_Level_04 (index 3), which has a finisher.
    GameOptions edit;
    edit.setSave = {"levelProgression=3", "totalLevelDoneCount=3",
                    // Today's gift already taken: the menu goes straight to the match.
                    "lastDailyGiftDate=4000000000"};
    edit.dataDir = data.path();
    edit.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(edit), kExitOk);
    testing::internal::GetCapturedStdout();
    // Seed 1 wins it.
    GameOptions options = HeadlessBot(data.path(), 2, 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(options), kExitOk);
    std::istringstream out(testing::internal::GetCapturedStdout());
    const auto lines = JsonLinesOf(out);
    ASSERT_EQ(lines.size(), 3u) << "two matches started from the menu, and the summary";
    EXPECT_EQ(lines[0]["level"], 3);
    ASSERT_EQ(lines[0]["outcome"], "won") << "the seed is chosen so that the duel is played";
    EXPECT_EQ(lines[2]["matches"], 2);
    EXPECT_EQ(lines[2]["stuck_turns"], 0);

    // What the player pressed, by the buttons' object names, in order.
    std::ifstream analytics(data.path() / "analytics.jsonl");
    ASSERT_TRUE(analytics) << "the session's analytics file";
    std::vector<std::string> pressed;
    std::vector<std::string> events;
    for (const auto& event : JsonLinesOf(analytics))
    {
        events.push_back(event["event"]);
        // The house ads' close buttons are the ads', not the game's screens'.
        if (event["event"] == "button_clicked" &&
            event["params"]["button_name"].get<std::string>().rfind("HouseAd", 0) != 0)
        {
            pressed.push_back(event["params"]["button_name"]);
        }
    }
    // The bot looks into the settings popup once, and throws once in the practice it opens from
    // there, before its first start.
    const std::vector<std::string> look{"SettingsButton", "PracticeButton", "Practice_CloseBtn"};
    ASSERT_GE(pressed.size(), look.size());
    EXPECT_EQ(std::vector<std::string>(pressed.begin(), pressed.begin() + 3), look);
    pressed.erase(pressed.begin(), pressed.begin() + 3);
    ASSERT_GE(pressed.size(), 4u);
    EXPECT_EQ(pressed[0], "StartButton");
    EXPECT_TRUE(pressed[1] == "EvenButton" || pressed[1] == "OddButton") << pressed[1];
    const std::vector<std::string> winButtons{"NormalCollectButton", "RVMultiplyCollectButton",
                                              "FakeRVMultiplyCollectButton", "NoThanksButton"};
    EXPECT_NE(std::find(winButtons.begin(), winButtons.end(), pressed[2]), winButtons.end())
        << pressed[2] << ": the win ends on the win panel, where the bot collects";
    // The bonus cards may follow the win, and a visit to the shop (its buttons all named "Shop...")
    // may come before the next start.
    const std::vector<std::string> cardButtons{"CardButton", "GetButton", "AnotherCardFreeRVButton",
                                               "ContinueButton"};
    const auto between = std::find_if(
        pressed.begin() + 3, pressed.end(),
        [&](const std::string& name)
        {
            return name.rfind("Shop", 0) != 0 &&
                   std::find(cardButtons.begin(), cardButtons.end(), name) == cardButtons.end();
        });
    ASSERT_NE(between, pressed.end());
    EXPECT_EQ(*between, "StartButton") << "back on the menu, the next match starts from it";
    EXPECT_GE(lines[0]["coins_earned"].get<int>(), 100) << "at least the level's earning";
    EXPECT_GE(lines[0]["multiplier"].get<int>(), 1);
    const auto completed = std::find(events.begin(), events.end(), "level_complete");
    ASSERT_NE(completed, events.end());
    EXPECT_LT(std::find(events.begin(), events.end(), "button_clicked") - events.begin(),
              completed - events.begin())
        << "the match began with the start button";

    // The run's second match was on the next level, and the save moved on with the win.
    EXPECT_EQ(lines[1]["level"], 4) << "the next level was loaded behind the menu";
    GameOptions dump;
    dump.dumpSave = true;
    dump.dataDir = data.path();
    dump.contentDir = options.contentDir;
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(dump), kExitOk);
    const auto save = nlohmann::json::parse(testing::internal::GetCapturedStdout());
    const int wins = (lines[0]["outcome"] == "won" ? 1 : 0) + (lines[1]["outcome"] == "won" ? 1 : 0);
    EXPECT_EQ(save["totalLevelDoneCount"], 3 + wins);
}

// On a first launch the menu offers the daily gift: the bot takes it (through the video or, by its
// plan or after a failed video, with "no thanks") before it starts the match.
TEST(GameFlow, TheBotAnswersTheDailyGiftBeforeStartingTheMatch)
{
    const std::vector<std::string> giftButtons{"ItemUnlockPopup_ShopType_ClaimBtn_RV",
                                               "ItemUnlockPopup_ShopType_SimpleClaimBtn",
                                               "ItemUnlockPopup_ShopType_NoThanksBtn"};
    std::set<std::string> answers;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        TempFolder data;
        GameOptions options = HeadlessBot(data.path(), 1, seed);
        testing::internal::CaptureStdout();
        ASSERT_EQ(RunGame(options), kExitOk);
        testing::internal::GetCapturedStdout();
        std::ifstream analytics(data.path() / "analytics.jsonl");
        ASSERT_TRUE(analytics);
        std::vector<std::string> pressed;
        for (const auto& event : JsonLinesOf(analytics))
        {
            if (event["event"] == "button_clicked" &&
                event["params"]["button_name"].get<std::string>().rfind("ItemUnlockPopup_", 0) == 0)
            {
                pressed.push_back(event["params"]["button_name"]);
            }
            else if (event["event"] == "button_clicked" && event["params"]["button_name"] == "StartButton")
            {
                break;
            }
        }
        ASSERT_FALSE(pressed.empty()) << "the gift is answered before the start";
        EXPECT_NE(std::find(giftButtons.begin(), giftButtons.end(), pressed.back()), giftButtons.end())
            << pressed.back();
        answers.insert(pressed.back());
    }
    EXPECT_GE(answers.size(), 2u) << "the bot varies its answer across seeds";
}

// After a won match the game goes on through the chest room when the keys are full (its best chest
// holds an item, claimed on the item unlock popup), else through the bonus cards; the session's line
// for the match is written back on the menu and counts what happened on the way.
TEST(GameFlow, AWinGoesThroughTheChestRoomWithThreeKeysElseThroughTheBonusCards)
{
    struct Case
    {
        int keys;
        const char* screen;
        int chestVisits;
        bool cards;
    };
    for (const Case& c : {Case{3, "ChestRoomPanel", 1, false}, Case{0, "BonusCardsPanel", 0, true}})
    {
        SCOPED_TRACE(c.screen);
        TempFolder data;
        GameOptions edit;
        edit.setSave = {"levelProgression=3", "totalLevelDoneCount=3", "lastDailyGiftDate=4000000000",
                        "keyCount=" + std::to_string(c.keys)};
        edit.dataDir = data.path();
        edit.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
        testing::internal::CaptureStdout();
        ASSERT_EQ(RunGame(edit), kExitOk);
        testing::internal::GetCapturedStdout();
        GameOptions options = HeadlessBot(data.path(), 1, 1);
        testing::internal::CaptureStdout();
        ASSERT_EQ(RunGame(options), kExitOk);
        std::istringstream out(testing::internal::GetCapturedStdout());
        const auto lines = JsonLinesOf(out);
        ASSERT_EQ(lines.size(), 2u);
        const nlohmann::json& match = lines[0];
        ASSERT_EQ(match["outcome"], "won");
        EXPECT_EQ(match["chest_visits"], c.chestVisits);
        EXPECT_EQ(match["cards_picked"].get<int>() > 0, c.cards);
        const nlohmann::json& visited = lines[1]["screens_visited"];
        EXPECT_EQ(visited.value(c.screen, 0), 1) << visited.dump();
        EXPECT_EQ(visited.value("MainPanel", 0), 3) << "the menu before the match, after the practice, after the match";
        EXPECT_EQ(visited.value("PracticePanel", 0), 1);
        if (c.keys == 3)
        {
            EXPECT_EQ(match["keys"], 0) << "the room spends the keys";
            EXPECT_EQ(visited.value("ItemUnlockPopup", 0), match["items_unlocked"].get<int>())
                << "an item found in a chest is claimed on its popup";
            EXPECT_EQ(visited.value("BonusCardsPanel", 0), 0) << "the room takes the cards' place";
        }
        GameOptions dump;
        dump.dumpSave = true;
        dump.dataDir = data.path();
        dump.contentDir = edit.contentDir;
        testing::internal::CaptureStdout();
        ASSERT_EQ(RunGame(dump), kExitOk);
        const auto save = nlohmann::json::parse(testing::internal::GetCapturedStdout());
        EXPECT_EQ(save["softCurrency"], match["coins"]) << "the line's coins are the saved ones";
        EXPECT_EQ(save["keyCount"], match["keys"]);
    }
}

// With the clock fixed and stepped, a session crosses days and the menu offers the gift again.
TEST(GameFlow, ASteppedClockBringsTheDailyGiftBackOnTheNextDay)
{
    TempFolder data;
    GameOptions options = HeadlessBot(data.path(), 3, 2);
    options.utcStep = 13 * 3600; // two steps cross a day
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(options), kExitOk);
    std::istringstream out(testing::internal::GetCapturedStdout());
    const auto lines = JsonLinesOf(out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3]["screens_visited"].value("ItemUnlockPopup", 0), 2)
        << "the first launch's gift, then the next day's; " << lines[3]["screens_visited"].dump();
}
