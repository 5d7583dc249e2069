/*
 * Checks the balance run in layers: matches played in this process, the report built from them,
 * the chart as a decoded picture, the command-line options, and the whole command with a child
 * process. Played matches come from PlayBalanceLevel, driven by a GameWorld's runtime and touches,
 * while the chart test feeds made-up matches to the same report builder. Small helpers read the
 * written files back, so the checks apply to what is on disk. The forced difficulty and the level
 * override are static and shared by the whole process, so a run has to clear them before another
 * test starts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "game/app/GameConfig.h"
#include "game/boot/GameApp.h"
#include "game/boot/GameOptions.h"
#include "game/devtools/BalanceChart.h"
#include "game/devtools/BalanceRun.h"
#include "game/match/AI.h"
#include "game/match/GameManager.h"
#include "support/GameWorld.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;
using Corvel::Testing::TempFolder;

namespace
{
/// The shipped game booted headless on a theme, one throw a side so a match is short.
GameWorld::Setup OneThrowMatches(int theme)
{
    GameWorld::Setup setup;
    // The theme is captured by value because the edit runs when a GameWorld is built from the
    // setup, after this function has returned.
    setup.editContent = [theme](GameConfig& config, GameAssets&)
    {
        config.theme.selectedTheme = theme;
        config.game.throwCount = 1;
    };
    return setup;
}

// Reads the file byte for byte. A file that cannot be opened gives an empty string, which then
// makes the JSON parse throw or the text searches fail, so a missing report cannot pass unnoticed.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// A decoded PNG: width, height and RGBA pixels.
struct Png
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Pixels are stored row by row from the top: in a picture 10 wide, x 3 and y 2 is index 23.
    // There is no range check, so callers must stay inside the width and height.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Asks the decoder for four channels whatever the file holds, so each pixel is four bytes. A
// picture that cannot be read comes back with zero size and no pixels, and the size checks of the
// tests then fail.
Png LoadPng(const std::filesystem::path& path)
{
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &png.width, &png.height, &channels, 4);
    if (data == nullptr)
    {
        return {};
    }
    for (int i = 0; i < png.width * png.height; ++i)
    {
        const unsigned char* p = data + static_cast<std::ptrdiff_t>(i) * 4;
        // Red goes in the top byte and alpha in the lowest, the order the chart's colour constants
        // are compared in: opaque red becomes 0xFF0000FF. The casts come before the shifts because
        // a byte is promoted to a signed int, where 255 shifted by 24 does not fit.
        png.pixels.push_back((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                             (std::uint32_t(p[2]) << 8) | p[3]);
    }
    stbi_image_free(data);
    return png;
}

// Counts the pixels in rows y0 up to but not including y1, so neighbouring bands share no row. The
// match is exact: a pixel blended with its surroundings is not counted. y1 may be at most the
// picture's height.
int CountColour(const Png& png, std::uint32_t colour, int y0, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = 0; x < png.width; ++x)
        {
            count += png.at(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Returns a pointer into the given level, valid only while that report lives and is not changed,
// or null when no cell matches. Difficulty is compared by its report name, such as "game" or "3",
// not by number.
const nlohmann::json* FindCell(const nlohmann::json& level, double skill, const std::string& difficulty)
{
    for (const auto& cell : level.at("results"))
    {
        // Skills are floats in the settings and decimals in the report, so equality would be too
        // strict: 0.9f widened to double is about 0.89999998. Skills in one report need to be well
        // over 0.005 apart for the lookup to tell them apart.
        if (std::abs(cell.at("skill").get<double>() - skill) < 0.005 && cell.at("difficulty") == difficulty)
        {
            return &cell;
        }
    }
    return nullptr;
}
} // namespace

// The run on one level through the game itself (menus taken away, the level loaded and started
// by the game manager, the bot's touches against the real AI), then its report on disk: the
// JSON's fields agree with the matches, the Markdown has the level's row and the summary, and the
// chart is a picture of the expected size with the curve drawn on it.
TEST(BalanceRun, OneLevelWithAFewRunsWritesAWellFormedReport)
{
    GameWorld game(OneThrowMatches(0));
    BalanceSettings settings;
    settings.skills = {BalanceSettings::kDefaultSkill};
    settings.difficulties = {BalanceSettings::kGameChoice, 3};
    // One skill, two difficulties and two runs of each make the four matches expected below.
    settings.runs = 2;
    settings.seed = 11;
    constexpr int kLevel = 1; // the second level: the game draws easy or auto-lose for it
    int seen = 0;
    const std::vector<BalanceMatch> matches = PlayBalanceLevel(
        game.world().runtime(), game.touches(), kLevel, settings, [&](const BalanceMatch&) { ++seen; });
    ASSERT_EQ(matches.size(), 4u);
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(game.world().runtime().FindObject("MainSceneUI"), nullptr) << "played without the menus";
    for (const BalanceMatch& match : matches)
    {
        SCOPED_TRACE("difficulty " + BalanceSettings::DifficultyName(match.difficulty) + ", run " +
                     std::to_string(match.run));
        EXPECT_TRUE(match.finished);
        EXPECT_EQ(match.theme, 0);
        EXPECT_EQ(match.level, kLevel);
        EXPECT_EQ(match.levelName, "Classic_Level_02");
        EXPECT_EQ(match.playerThrows, 1);
        EXPECT_EQ(match.opponentThrows, 1);
        EXPECT_EQ(match.won, match.playerTotal >= match.opponentTotal) << "the player wins ties";
        EXPECT_LE(match.playerOffBoard, match.playerOutOfPlay) << "a disc that falls off leaves play";
        EXPECT_LE(match.playerOutOfPlay, match.playerThrows);
        EXPECT_LE(match.opponentOffBoard, match.opponentOutOfPlay);
        EXPECT_EQ(match.stuckTurns, 0);
        ASSERT_EQ(match.aiDifficulties.size(), 1u);
        const auto chosen = match.aiDifficulties.front();
        if (match.difficulty == 3)
        {
            EXPECT_EQ(chosen, 3) << "the forced difficulty planned the throw";
        }
        else
        {
            EXPECT_TRUE(chosen == 0 || chosen == 1) << "the second level's own draw: " << chosen;
        }
        // The match goes through text, not just a JSON object, because that is the form in which a
        // child run hands its matches over. Comparing the JSON of both sides covers every field
        // that is written.
        const auto line = BalanceMatch::FromJson(nlohmann::json::parse(match.ToJson().dump()));
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->ToJson(), match.ToJson()) << "a match line reads back as it was written";
    }
    // The run forces these through static members. One left set would silently steer the matches
    // of later tests in the same process.
    EXPECT_FALSE(AI::forcedDifficulty.has_value()) << "the game's own choice is back after the run";
    EXPECT_FALSE(GameManager::levelOverride.has_value());

    TempFolder out;
    std::string error;
    // The "report" folder does not exist yet, so writing the report has to create it.
    ASSERT_TRUE(WriteBalanceReport(BuildBalanceReport(matches, Testing::ShippedContent(), settings),
                                   out / "report", error))
        << error;

    const nlohmann::json report = nlohmann::json::parse(ReadText(out / "report" / "balance.json"));
    EXPECT_EQ(report.at("matches"), 4);
    EXPECT_EQ(report.at("levels"), 1);
    EXPECT_EQ(report.at("settings").at("runs"), 2);
    ASSERT_EQ(report.at("themes").size(), 1u);
    EXPECT_EQ(report["themes"][0].at("name"), "Classic");
    ASSERT_EQ(report["themes"][0].at("levels").size(), 1u);
    const nlohmann::json& level = report["themes"][0]["levels"][0];
    EXPECT_EQ(level.at("level"), kLevel);
    EXPECT_EQ(level.at("name"), "Classic_Level_02");
    for (const std::string difficulty : {"game", "3"})
    {
        SCOPED_TRACE(difficulty);
        const nlohmann::json* cell = FindCell(level, BalanceSettings::kDefaultSkill, difficulty);
        ASSERT_NE(cell, nullptr);
        // The expected figures are added up again from the raw matches, independently of the
        // report builder, and compared with the cell of the same difficulty.
        int wins = 0;
        double player = 0.0;
        double opponent = 0.0;
        int off = 0;
        for (const BalanceMatch& match : matches)
        {
            if (BalanceSettings::DifficultyName(match.difficulty) == difficulty)
            {
                wins += match.won ? 1 : 0;
                player += match.playerTotal;
                opponent += match.opponentTotal;
                off += match.playerOffBoard;
            }
        }
        EXPECT_EQ(cell->at("runs"), 2);
        EXPECT_EQ(cell->at("finished"), 2);
        EXPECT_EQ(cell->at("wins"), wins);
        EXPECT_DOUBLE_EQ(cell->at("win_rate").get<double>(), wins / 2.0);
        // The tolerance leaves room for a mean rounded to two decimals: 12.345 written as 12.35 is
        // 0.005 off and still passes.
        EXPECT_NEAR(cell->at("mean_player_total").get<double>(), player / 2.0, 0.006);
        EXPECT_NEAR(cell->at("mean_opponent_total").get<double>(), opponent / 2.0, 0.006);
        EXPECT_EQ(cell->at("player_off_board"), off);
        for (const char* field :
             {"opponent_off_board", "player_out_of_play", "opponent_out_of_play", "stuck_turns",
              "ai_fallback_throws", "player_throws", "opponent_throws", "mean_simulated_seconds"})
        {
            EXPECT_TRUE(cell->contains(field)) << field;
        }
    }
    const double curve =
        FindCell(level, BalanceSettings::kDefaultSkill, "game")->at("win_rate").get<double>();
    EXPECT_DOUBLE_EQ(level.at("curve_win_rate").get<double>(), curve);
    // Both ends of the band count as inside. With two runs the rate can only be 0, 0.5 or 1, so
    // the level is in the band after exactly one win, and otherwise it is the single entry in the
    // outside list.
    EXPECT_EQ(level.at("in_band").get<bool>(), curve >= 0.2 && curve <= 0.95);
    EXPECT_EQ(report.at("curve").at("outside_band").size(), level.at("in_band").get<bool>() ? 0u : 1u);
    for (const auto& d : level.at("game_difficulties"))
    {
        EXPECT_TRUE(d == 0 || d == 1) << d;
    }

    const std::string markdown = ReadText(out / "report" / "balance.md");
    EXPECT_NE(markdown.find("## Classic"), std::string::npos);
    EXPECT_NE(markdown.find("| 2 | Classic_Level_02 |"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("balance: 1 level, 4 matches"), std::string::npos) << markdown;

    const Png chart = LoadPng(out / "report" / "balance.png");
    EXPECT_EQ(chart.width, BalanceChartLayout::kWidth);
    EXPECT_EQ(chart.height, BalanceChartLayout::Height(1));
    ASSERT_FALSE(chart.pixels.empty());
    int drawn = 0;
    for (const std::uint32_t pixel : chart.pixels)
    {
        drawn += pixel != BalanceChartLayout::kBackground ? 1 : 0;
    }
    EXPECT_GT(drawn, chart.width * chart.height / 10) << "panels, band, grid, labels and lines";
    // One level gives a curve of a single point with no line to join, hence the low threshold.
    EXPECT_GT(CountColour(chart, BalanceChartLayout::kGameLine, 0, chart.height), 20) << "the curve's point";
}

// Each forced difficulty is the one every opponent plan uses, on a level where the game itself
// would always choose hard.
TEST(BalanceRun, TheForcedDifficultyReachesTheAI)
{
    GameWorld game(OneThrowMatches(1));
    BalanceSettings settings;
    settings.skills = {0.5f};
    // Hard, which is 3, is left out on purpose: a match that ignored the forced value would plan
    // with 3 and fail its check.
    settings.difficulties = {0, 1, 2};
    settings.runs = 1;
    constexpr int kLevel = 4; // the fifth level of a pass: hard, whatever the draw
    const std::vector<BalanceMatch> matches =
        PlayBalanceLevel(game.world().runtime(), game.touches(), kLevel, settings);
    ASSERT_EQ(matches.size(), 3u);
    for (const BalanceMatch& match : matches)
    {
        SCOPED_TRACE("forced " + std::to_string(match.difficulty));
        EXPECT_TRUE(match.finished);
        // With one throw a side there is one opponent plan per match, so comparing the whole list
        // checks both the number of plans and the difficulty used.
        EXPECT_EQ(match.aiDifficulties, std::vector<int>{match.difficulty});
    }
    // Asked after the run, the game's own choice is still hard, which shows that the values seen
    // above came from the override and not from the level.
    EXPECT_EQ(AI::AIBalance(kLevel, 0), 3) << "the level the game would play hard";
}

// The chart's panels follow the report: a theme won every time draws its curve high in its
// panel, a theme lost every time low in its own.
TEST(BalanceChart, TheCurveSitsAtEachThemesWinRate)
{
    std::vector<BalanceMatch> matches;
    for (int theme = 0; theme < 2; ++theme)
    {
        for (int level = 0; level < 4; ++level)
        {
            // No game is played here. Only the fields that place a match in the report and decide
            // its win rate are set, and the rest keep their defaults.
            BalanceMatch match;
            match.theme = theme;
            match.level = level;
            match.levelName = "Level_" + std::to_string(level);
            match.skill = BalanceSettings::kDefaultSkill;
            match.finished = true;
            match.won = theme == 0;
            matches.push_back(match);
        }
    }
    BalanceSettings settings;
    settings.skills = {BalanceSettings::kDefaultSkill};
    settings.difficulties = {BalanceSettings::kGameChoice};
    const nlohmann::ordered_json report = BuildBalanceReport(matches, Testing::ShippedContent(), settings);
    // The two themes have four levels each. A rate of 1 is above the band's 0.95 and a rate of 0
    // is below its 0.2, so all eight are listed.
    EXPECT_EQ(report["curve"]["outside_band"].size(), 8u) << "every level at 100 % or 0 %";
    const ChartImage image = DrawBalanceChart(report);
    TempFolder out;
    ASSERT_TRUE(WritePng(image, out / "chart.png"));
    const Png png = LoadPng(out / "chart.png");
    ASSERT_EQ(png.width, BalanceChartLayout::kWidth);
    ASSERT_EQ(png.height, BalanceChartLayout::Height(2));
    const int panel = BalanceChartLayout::kPanelHeight;
    // Panels are stacked under the title, one per theme and all of the same height. Theme 0 fills
    // the rows from top0 to top1 and theme 1 the panel below, and each is split in half to tell a
    // high curve from a low one.
    const int top0 = BalanceChartLayout::kTitleHeight;
    const int top1 = top0 + panel;
    const std::uint32_t line = BalanceChartLayout::kGameLine;
    EXPECT_GT(CountColour(png, line, top0, top0 + panel / 2), 200) << "Classic won: high in its panel";
    // The empty halves matter as much as the full ones: swapped panels or an upside-down axis
    // would put line pixels here. It also means that nothing else in a panel, such as a label, may
    // use exactly the curve's colour.
    EXPECT_EQ(CountColour(png, line, top0 + panel / 2, top1), 0);
    EXPECT_GT(CountColour(png, line, top1 + panel / 2, top1 + panel), 200) << "Frost lost: low in its panel";
    EXPECT_EQ(CountColour(png, line, top1, top1 + panel / 2), 0);
    // Unlike the report writer, WritePng creates no folder and answers false when the file cannot
    // be opened.
    EXPECT_FALSE(WritePng(image, out / "no-such-folder" / "chart.png"));
}

// The command line: the balance options are checked and need --balance.
TEST(BalanceRun, OptionsAreCheckedAndNeedTheBalanceRun)
{
    struct Case
    {
        // The arguments without the program name, which the loop puts in front.
        std::vector<std::string> args;
        int code;
    };
    // Only the first row is a valid command line, and the checks of the parsed values find it by
    // its address, so it must stay first. The empty items in the lists, at the start, middle or
    // end, each have a row because none of them may be skipped quietly.
    const Case cases[] = {
        {{"--balance", "--balance-skills", "0.5,0.9", "--balance-difficulties", "game,0,3", "--balance-runs",
          "3"},
         kExitOk},
        {{"--balance-runs", "3"}, kExitBadArguments},
        {{"--balance", "--balance-skills", "0.5,1.5"}, kExitBadArguments},
        {{"--balance", "--balance-skills", "0.5,"}, kExitBadArguments},
        {{"--balance", "--balance-difficulties", "game,,1"}, kExitBadArguments},
        {{"--balance", "--balance-skills", ",0.5"}, kExitBadArguments},
        {{"--balance", "--balance-difficulties", "hard"}, kExitBadArguments},
        {{"--balance", "--balance-difficulties", "4"}, kExitBadArguments},
        {{"--balance", "--balance-runs", "0"}, kExitBadArguments},
        {{"--balance", "--autoplay"}, kExitBadArguments},
        {{"--balance-level", "--theme", "0"}, kExitBadArguments},
        {{"--balance", "--balance-out", ""}, kExitBadArguments},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "discduel");
        // These pointers lead into the strings of args, so args must not grow or change once they
        // are taken. That is why the program name is inserted first.
        std::vector<char*> argv;
        for (auto& a : args)
        {
            argv.push_back(a.data());
        }
        std::string shown;
        for (const auto& a : c.args)
        {
            shown += a + " ";
        }
        SCOPED_TRACE(shown);
        int code = -1;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const auto options = ParseGameOptions(static_cast<int>(argv.size()), argv.data(), code);
        // Both captures end before the checks, so a failure message reaches the console and the
        // next row can start its own capture.
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(options.has_value(), c.code == kExitOk);
        if (options && &c == &cases[0])
        {
            EXPECT_EQ(options->balanceSkills, (std::vector<float>{0.5f, 0.9f}));
            // The word "game" is parsed to -1, which keeps it apart from the real difficulties
            // that start at 0.
            EXPECT_EQ(options->balanceDifficulties, (std::vector<int>{-1, 0, 3}));
            EXPECT_EQ(options->balanceRuns, 3);
        }
    }
}

// The whole command: the report's run hands the level to a child run of the executable, reads its
// match lines back and writes the three files; a level the child cannot play is reported as
// failed with exit code 1.
TEST(BalanceRun, TheCommandPlaysItsLevelsInChildRunsAndWritesTheReport)
{
    TempFolder out;
    GameOptions options;
    options.balance = true;
    options.theme = 2;
    options.level = 0;
    options.balanceRuns = 1;
    options.balanceSkills = {BalanceSettings::kDefaultSkill};
    options.balanceDifficulties = {BalanceSettings::kGameChoice};
    options.balanceJobs = 1;
    options.seed = 4;
    options.balanceOut = out / "report";
    const std::filesystem::path content = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The parent is given the loaded content for the report and the folder path for the child,
    // which boots from that path by itself. The second half of the test relies on this split.
    const int code = RunBalanceReport(options, Testing::ShippedContent(), content, DISCDUEL_BINARY);
    const std::string printed = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, kExitOk) << printed;
    EXPECT_NE(printed.find("balance: 1 level, 1 match"), std::string::npos) << printed;
    const nlohmann::json report = nlohmann::json::parse(ReadText(out / "report" / "balance.json"));
    EXPECT_EQ(report.at("failed_levels").size(), 0u);
    ASSERT_EQ(report.at("themes").size(), 1u);
    EXPECT_EQ(report["themes"][0].at("name"), "Marble");
    const nlohmann::json& level = report["themes"][0]["levels"][0];
    EXPECT_EQ(level.at("name"), "Marble_Level_01");
    const nlohmann::json* cell = FindCell(level, BalanceSettings::kDefaultSkill, "game");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->at("finished"), 1);
    // The one-throw edit of the other tests lives only in their own process. The child reads its
    // settings from the content folder, so it plays the full three throws.
    EXPECT_EQ(cell->at("player_throws"), 3) << "the shipped three throws a side";
    EXPECT_EQ(level.at("game_difficulties"), nlohmann::json::array({0})) << "a pass opens on auto-lose";
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "report" / "balance.md"));
    // A missing or unreadable picture has height 0 here, so this also proves that the chart was
    // written.
    EXPECT_EQ(LoadPng(out / "report" / "balance.png").height, BalanceChartLayout::Height(1));

    // A content folder without the levels: the child cannot boot, and the run says so.
    TempFolder broken;
    options.balanceOut = broken / "report";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The parent still gets good content and only the child's folder is empty, so the failure has
    // to come back through the child's exit code.
    const int failed = RunBalanceReport(options, Testing::ShippedContent(), broken.path(), DISCDUEL_BINARY);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed, 1);
    // A failed level does not stop the report from being written. The command itself returns 1,
    // while the entry keeps the child's own code, which tells why it failed.
    const nlohmann::json brokenReport = nlohmann::json::parse(ReadText(broken / "report" / "balance.json"));
    ASSERT_EQ(brokenReport.at("failed_levels").size(), 1u);
    EXPECT_EQ(brokenReport["failed_levels"][0].at("exit_code"), kExitBadContent);
}
