#include <gtest/gtest.h>

#include <fstream>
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
std::vector<nlohmann::json> JsonLines(std::istream& in)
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
} // namespace

// The bot on the shipped game (ads through the local service) meets the lose popup with touches:
// on the level with the hard opponent, seed 8 loses twice, revives for free and then through a
// watched house video, and wins with its two extra throws. The session reports one match, revived.
TEST(LosePopupFlow, TheBotRevivesForFreeThenThroughAVideoAndTheSessionSaysRevived)
{
    TempFolder data;
    GameOptions edit;
    edit.setSave = {"levelProgression=4", "totalLevelDoneCount=4",
                    // Today's gift already taken: the menu goes straight to the match.
                    "lastDailyGiftDate=4000000000"};
    edit.dataDir = data.path();
    edit.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(edit), kExitOk);
    testing::internal::GetCapturedStdout();

    GameOptions options;
    options.headless = true;
    options.autoplay = true;
    options.matches = 1;
    options.seed = 8;
    options.utcNow = 1767225600;
    options.dataDir = data.path();
    options.contentDir = edit.contentDir;
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(options), kExitOk);
    std::istringstream out(testing::internal::GetCapturedStdout());
    const auto lines = JsonLines(out);
    ASSERT_EQ(lines.size(), 2u) << "one match and the summary";
    const nlohmann::json& match = lines[0];
    EXPECT_EQ(match["level"], 4);
    EXPECT_EQ(match["revived"], true);
    EXPECT_EQ(match["outcome"], "won") << "the seed is chosen so that the revives turn the match";
    EXPECT_EQ(match["player_throws"].size(), 5u) << "three throws and one per revive";
    EXPECT_EQ(match["opponent_throws"].size(), 3u);
    const nlohmann::json& summary = lines[1];
    EXPECT_EQ(summary["lost"], 0);
    EXPECT_EQ(summary["stuck_turns"], 0);
    EXPECT_GE(summary["ads_shown"]["rewarded"], 1) << "the second revive was paid by a video (the win panel may show another)";

    std::ifstream analytics(data.path() / "analytics.jsonl");
    ASSERT_TRUE(analytics);
    std::vector<std::string> pressed;
    int failed = 0;
    int revives = 0;
    for (const auto& event : JsonLines(analytics))
    {
        failed += event["event"] == "level_failed" ? 1 : 0;
        revives += event["event"] == "video_for_continue" ? 1 : 0;
        if (event["event"] == "button_clicked")
        {
            pressed.push_back(event["params"]["button_name"]);
        }
    }
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(revives, 2);
    // The bot's one look into the settings popup and its practice throw come before its first start.
    ASSERT_GE(pressed.size(), 6u);
    EXPECT_EQ(pressed[0], "SettingsButton");
    EXPECT_EQ(pressed[1], "PracticeButton");
    EXPECT_EQ(pressed[2], "Practice_CloseBtn");
    pressed.erase(pressed.begin(), pressed.begin() + 3);
    EXPECT_EQ(pressed[0], "StartButton");
    EXPECT_EQ(pressed[1], "ReviveFakeRVButton") << "the free revive first";
    EXPECT_EQ(pressed[2], "ReviveRVButton") << "then the video revive";

    GameOptions dump;
    dump.dumpSave = true;
    dump.dataDir = data.path();
    dump.contentDir = edit.contentDir;
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(dump), kExitOk);
    const auto save = nlohmann::json::parse(testing::internal::GetCapturedStdout());
    EXPECT_EQ(save["fakeRVRetryUsed"], true);
    EXPECT_EQ(save["totalLevelDoneCount"], 5) << "the revived match counted as won";
}
