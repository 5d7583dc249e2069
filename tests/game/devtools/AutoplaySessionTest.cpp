#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/app/GameDatas.h"
#include "game/boot/GameApp.h"
#include "game/match/ActorState.h"
#include "game/match/OpponentTurnState.h"
#include "game/ui/AUIPopup.h"
#include "game/ui/PushButton.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
/// The JSON lines of one autoplay session in a fresh data folder, wall times removed.
std::vector<nlohmann::json>
Session(int matches, std::uint32_t seed,
        std::filesystem::path content = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content",
        bool skipUnseenPresentation = true, std::optional<int> level = std::nullopt)
{
    TempFolder data;
    GameOptions options;
    options.headless = true;
    options.skipUnseenPresentation = skipUnseenPresentation;
    options.autoplay = true;
    options.matches = matches;
    options.seed = seed;
    options.utcNow = 1767225600;
    options.dataDir = data.path();
    options.contentDir = std::move(content);
    options.level = level;
    testing::internal::CaptureStdout();
    const int code = RunGame(options);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, kExitOk);
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] != '{')
            continue;
        auto json = nlohmann::json::parse(line);
        json.erase("wall_seconds");
        lines.push_back(std::move(json));
    }
    return lines;
}
} // namespace

TEST(AutoplaySession, PlaysWholeMatchesDeterministicallyThroughTheBot)
{
    const auto first = Session(2, 3);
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
        // A win pays on the win panel: at least the level's earning, times the multiplier taken.
        if (match["outcome"] == "won")
        {
            const int multiplier = match["multiplier"];
            EXPECT_GE(multiplier, 1);
            EXPECT_GE(match["coins_earned"].get<int>(), 100 * multiplier);
            EXPECT_EQ(match["coins_earned"].get<int>() % multiplier, 0)
                << "a whole earning times the multiplier";
        }
        else
        {
            EXPECT_EQ(match["coins_earned"], 0);
            EXPECT_EQ(match["multiplier"], 0);
        }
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
    ASSERT_TRUE(summary.contains("ads_shown") && summary["ads_shown"].is_object());
    for (const char* kind : {"interstitial", "rewarded", "banner"})
    {
        EXPECT_TRUE(summary["ads_shown"][kind].is_number_integer()) << kind;
    }
    EXPECT_TRUE(summary["ads_failed"].is_number_integer());

    // The second run also does the presentation a headless run skips, as a drawn run would:
    // particles, trails, dust, poses, camera blends and label text decide nothing.
    const auto content = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    EXPECT_EQ(Session(2, 3, content, false), first)
        << "the same seed plays the same matches, with or without the presentation nobody sees";
}

TEST(AutoplaySession, TheBotGuessesInTheFinisherDuelWhichChangesNoMatchResult)
{
    // Classic_Level_04 ends a won match with the duel; a copy of the content without it plays the
    // same throws to the same totals, only the won matches end sooner.
    const auto shipped = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    TempFolder plain;
    std::filesystem::copy(shipped, plain.path(), std::filesystem::copy_options::recursive);
    const auto levelFile = plain.path() / "templates" / "levels" / "classic" / "Classic_Level_04.json";
    nlohmann::ordered_json level = nlohmann::ordered_json::parse(std::ifstream(levelFile));
    auto& children = level["children"];
    const auto before = children.size();
    for (auto it = children.begin(); it != children.end();)
    {
        it = (*it).value("name", "") == "Finisher" ? children.erase(it) : it + 1;
    }
    ASSERT_EQ(children.size(), before - 1) << "the shipped level has its finisher";
    std::ofstream(levelFile) << level.dump(2);

    const auto withDuel = Session(3, 1, shipped, true, 3);
    const auto without = Session(3, 1, plain.path(), true, 3);
    ASSERT_EQ(withDuel.size(), 4u) << "every match ends, the duels too";
    ASSERT_EQ(without.size(), 4u);
    int won = 0;
    for (std::size_t i = 0; i < 3; ++i)
    {
        nlohmann::json a = withDuel[i];
        nlohmann::json b = without[i];
        const double longer = a["simulated_seconds"].get<double>() - b["simulated_seconds"].get<double>();
        if (a["outcome"] == "won")
        {
            ++won;
            // The hand (4 s), the bubble (1.5 s), the pause (1.5 s), the bot's look, and 2 s to the win.
            EXPECT_GT(longer, 9.0) << i;
        }
        else
        {
            EXPECT_NEAR(longer, 0.0, 1e-6) << i;
        }
        a.erase("simulated_seconds");
        b.erase("simulated_seconds");
        EXPECT_EQ(a, b) << i;
    }
    EXPECT_GE(won, 1) << "at least one duel was played";
}

TEST(AutoplaySession, CountsTheTurnsTheTurnEngineEndsByForce)
{
    // The turn engine's notice, as it raises it for a stuck turn, during the first opponent turn.
    int raised = 0;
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

TEST(AutoplaySession, CountsTheOpponentThrowsThatFoundNoShot)
{
    // The first level without zones, and an opponent whose rays see no disc: every plan falls
    // back to the straight default throw.
    TempFolder content;
    std::filesystem::copy(std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content", content.path(),
                          std::filesystem::copy_options::recursive);
    const auto file = content.path() / "templates/levels/classic/Classic_Level_01.json";
    nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    auto& children = level["children"];
    for (auto it = children.begin(); it != children.end();)
    {
        if ((*it)["name"] == "Zones")
            it = children.erase(it);
        else
        {
            if ((*it)["name"] == "Turns")
                (*it)["components"][0]["layerDisc"] = 0;
            ++it;
        }
    }
    std::ofstream(file) << level.dump(2);

    int logged = 0;
    const Log::Sink previous =
        Log::SetSink([&](LogLevel, const std::string& line)
                     { logged += line.find("No shot has been found") != std::string::npos ? 1 : 0; });
    const auto lines = Session(1, 5, content.path());
    Log::SetSink(previous);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["ai_fallback_throws"], 3) << "the opponent's three throws";
    EXPECT_EQ(logged, 3);

    EXPECT_EQ(Session(1, 5)[1]["ai_fallback_throws"], 0) << "the shipped first level has zones in reach";
}

// A session that starts with the three keys full: the first win leads the bot into the chest
// room, where it opens chests with its touches and leaves, and the second match is played.
TEST(AutoplaySession, TheBotOpensTheChestRoomAfterAWinWithThreeKeysAndPlaysOn)
{
    TempFolder data;
    GameOptions prepare;
    prepare.headless = true;
    prepare.dataDir = data.path();
    prepare.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    prepare.setSave = {"keyCount=3"};
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(prepare), kExitOk);
    testing::internal::GetCapturedStdout();

    GameOptions options = prepare;
    options.setSave.clear();
    options.autoplay = true;
    options.matches = 2;
    options.seed = 3;
    options.utcNow = 1767225600;
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(options), kExitOk);
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<nlohmann::json> matches;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line[0] == '{')
        {
            matches.push_back(nlohmann::json::parse(line));
        }
    }
    ASSERT_EQ(matches.size(), 3u) << "two match lines and the summary";
    ASSERT_EQ(matches[0]["outcome"], "won") << "this seed wins its first match";
    const int earned = matches[0]["coins_earned"].get<int>() + matches[1]["coins_earned"].get<int>();

    GameDatas saved;
    saved.Configure(
        data.path(), nullptr, nullptr, [] { return std::size_t{0}; }, [] { return 1767225600u; });
    saved.LoadDatas();
    EXPECT_EQ(saved.keyCount(), 0) << "spent in the chest room";
    EXPECT_GT(saved.softCurrency(), static_cast<std::uint64_t>(earned))
        << "the chests paid on top of the wins";
}

// A screen that leaves the player nothing to press is counted once as a stuck screen: here the
// settings popup, whose close button stops taking presses as it opens.
TEST(AutoplaySession, CountsAScreenThatLeavesThePlayerNothingToPress)
{
    bool blocked = false;
    Subscription opened = UI::AUIPopup::onPopupOpened.Subscribe(
        [&](UI::AUIPopup* popup)
        {
            if (popup != nullptr && popup->GetType() == "SettingsPopup")
            {
                std::vector<UI::PushButton*> buttons;
                popup->gameObject().GetComponentsInChildren<UI::PushButton>(buttons, true);
                for (UI::PushButton* button : buttons)
                {
                    button->interactable = false;
                    blocked = true;
                }
            }
        });
    const auto lines = Session(1, 3);
    ASSERT_TRUE(blocked);
    ASSERT_EQ(lines.size(), 1u) << "no match started: only the summary";
    EXPECT_EQ(lines[0]["matches"], 0);
    EXPECT_EQ(lines[0]["stuck_screens"], 1);
    EXPECT_EQ(lines[0]["stuck_turns"], 0);
}

TEST(AutoplaySession, AWholeSessionHasNoStuckScreen)
{
    const auto lines = Session(3, 2);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3]["stuck_screens"], 0);
}
