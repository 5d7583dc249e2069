/*
 * Runs whole headless autoplay sessions through RunGame and checks the JSON lines they print.
 * Session builds the options, captures stdout and returns the parsed objects, one per match and
 * then a summary. The tests compare two runs of one seed, and count a stuck turn that a handler on
 * a static event raises in the middle of a match.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "game/app/GameApp.h"
#include "game/match/ActorState.h"
#include "game/match/OpponentTurnState.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
/// The JSON lines of one autoplay session in a fresh data folder, wall times removed.
std::vector<nlohmann::json> Session(int matches, std::uint32_t seed)
{
    TempFolder data;
    GameOptions options;
    options.headless = true;
    options.autoplay = true;
    options.matches = matches;
    options.seed = seed;
    // A fixed clock gives both compared runs the same time of day.
    options.utcNow = 1767225600;
    options.dataDir = data.path();
    options.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    testing::internal::CaptureStdout();
    const int code = RunGame(options);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, kExitOk);
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        // Stdout may carry other text, and parse throws on anything that is not JSON, so only
        // lines opening with a brace get through.
        if (line.empty() || line[0] != '{')
            continue;
        auto json = nlohmann::json::parse(line);
        // Wall time varies between runs and would break the equality check on two sessions.
        json.erase("wall_seconds");
        lines.push_back(std::move(json));
    }
    return lines;
}
} // namespace

TEST(AutoplaySession, PlaysWholeMatchesDeterministicallyThroughTheBot)
{
    const auto first = Session(2, 3);
    // A wrong count has to stop the test here, since elements 0 to 2 are read below.
    ASSERT_EQ(first.size(), 3u) << "two match lines and the summary";
    for (int i = 0; i < 2; ++i)
    {
        const auto& match = first[static_cast<std::size_t>(i)];
        EXPECT_EQ(match["match"], i);
        EXPECT_EQ(match["player_throws"].size(), 3u);
        EXPECT_EQ(match["opponent_throws"].size(), 3u);
        EXPECT_EQ(match["ai_difficulty"].size(), 3u);
        const float player = match["player_total"], opponent = match["opponent_total"];
        EXPECT_EQ(match["outcome"], player >= opponent ? "won" : "lost") << "a tie goes to the player";
        EXPECT_GT(match["simulated_seconds"].get<double>(), 10.0);
    }
    // A win moves to the next level, a loss replays the same one.
    const int expectedLevel =
        first[0]["outcome"] == "won" ? first[0]["level"].get<int>() + 1 : first[0]["level"].get<int>();
    EXPECT_EQ(first[1]["level"], expectedLevel);
    const auto& summary = first[2];
    EXPECT_EQ(summary["summary"], true);
    EXPECT_EQ(summary["matches"], 2);
    EXPECT_EQ(summary["won"].get<int>() + summary["lost"].get<int>(), 2);
    EXPECT_EQ(summary["stuck_turns"], 0);

    EXPECT_EQ(Session(2, 3), first) << "the same seed plays the same matches";
}

TEST(AutoplaySession, CountsTheTurnsTheTurnEngineEndsByForce)
{
    // The turn engine's notice, as it raises it for a stuck turn, during the first opponent turn.
    int raised = 0;
    // The event is static, so the handler can be attached before RunGame builds its match. The
    // handle stays in scope until the test ends, which keeps the handler connected during Session.
    Subscription opponentTurn = OpponentTurnState::onOpponentTurnStart.Subscribe(
        [&](int index)
        {
            if (index == 0 && raised == 0)
            {
                ++raised;
                ActorState::onStuckTurn.Raise();
            }
        });
    const auto lines = Session(1, 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(lines[1]["stuck_turns"], 1);
}
