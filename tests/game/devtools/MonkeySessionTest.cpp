/*
 * Plays the whole game headless with random gestures and checks the JSON lines it prints. One
 * helper starts the game in its own data folder, captures standard output and returns the exit
 * code, the parsed lines and whether the save still loads. Two tests read that result: one holds
 * the summary against the lines before it, the other compares two runs of one seed. The summary
 * has to be the last line, since it is taken from the back of the list. The last test starts no
 * game and only calls the argument parser.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app/SavedDatas.h"
#include "game/boot/GameApp.h"
#include "game/boot/GameOptions.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
struct MonkeyRun
{
    int code = -1;
    std::vector<nlohmann::json> lines; ///< wall times removed
    bool saveLoads = false;
};

/// The monkey's JSON lines on the whole game in a fresh data folder.
MonkeyRun Monkey(long long events, std::uint32_t seed)
{
    TempFolder data;
    GameOptions options;
    options.headless = true;
    options.monkey = events;
    options.seed = seed;
    // With the clock fixed as well as the seed, two runs get the same input; the real time would
    // differ between them.
    options.utcNow = 1767225600;
    options.dataDir = data.path();
    options.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    MonkeyRun run;
    testing::internal::CaptureStdout();
    run.code = RunGame(options);
    const std::string out = testing::internal::GetCapturedStdout();
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        // Standard output may carry other text, so only lines that open a JSON object are parsed.
        // A broken object makes parse() throw, which fails the test.
        if (line.empty() || line[0] != '{')
            continue;
        auto json = nlohmann::json::parse(line);
        // Real time differs from run to run and would break the comparison of two sessions.
        // Erasing a key that a line doesn't have does nothing.
        json.erase("wall_seconds");
        run.lines.push_back(std::move(json));
    }
    run.saveLoads = SavedDatas::ReadFile(SavedDatas::Path(data.path())).ok;
    return run;
}
} // namespace

TEST(MonkeySession, AShortRunEndsWithItsSummaryAndEveryInvariantHeld)
{
    const MonkeyRun run = Monkey(500, 21);
    EXPECT_EQ(run.code, kExitOk);
    ASSERT_FALSE(run.lines.empty());
    const nlohmann::json& summary = run.lines.back();
    ASSERT_TRUE(summary.value("summary", false)) << summary.dump();
    EXPECT_EQ(summary["monkey_events"], 500);
    long long gestures = 0;
    for (const auto& [name, count] : summary["gestures"].items())
    {
        // A gesture that was not made must be absent from the list, not present with a zero.
        EXPECT_GT(count.get<long long>(), 0) << name;
        gestures += count.get<long long>();
    }
    EXPECT_EQ(gestures, 500);
    EXPECT_EQ(summary["invariant_failures"], 0);
    // The save is checked every few seconds of game time, not only at the end.
    const double seconds = summary["simulated_seconds"];
    EXPECT_GT(seconds, 100.0);
    // This asks for at least one check per five simulated seconds: 200 seconds need 40 checks.
    EXPECT_GE(summary["invariant_checks"].get<double>(), seconds / 5.0);
    EXPECT_TRUE(summary["screens_visited"].contains("MainPanel")) << summary.dump();
    EXPECT_GE(summary["screens_visited"].size(), 3u) << summary.dump();
    EXPECT_TRUE(run.saveLoads);

    // Every line before the summary says what happened at which gesture; rescues are counted.
    int rescues = 0;
    long long lastEvent = 0;
    // Stops one short of the end, because the last line is the summary.
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i)
    {
        const nlohmann::json& line = run.lines[i];
        EXPECT_FALSE(line.contains("invariant_failure")) << line.dump();
        EXPECT_FALSE(line.contains("stuck_screen")) << line.dump();
        EXPECT_TRUE(line.contains("screen") || line.contains("bot_rescue") || line.contains("relaunch"))
            << line.dump();
        // Several lines may belong to one gesture, so the number may repeat but must not go back.
        EXPECT_GE(line["event"].get<long long>(), lastEvent);
        lastEvent = line["event"];
        rescues += line.contains("bot_rescue") ? 1 : 0;
    }
    EXPECT_EQ(summary["bot_rescues"], rescues);
    EXPECT_EQ(summary["stuck_screens"], 0);
}

TEST(MonkeySession, ASeedPlaysTheSameSessionAgain)
{
    const MonkeyRun first = Monkey(120, 4);
    const MonkeyRun second = Monkey(120, 4);
    // Two runs that printed nothing would also compare equal.
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.lines, second.lines);
}

// The parser must refuse the monkey together with autoplay or offscreen, and a count of zero.
// Given alone, the monkey turns headless on by itself.
TEST(MonkeySession, RunsOnItsOwn)
{
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"discduel", "--monkey", "10", "--autoplay"},
          std::vector<const char*>{"discduel", "--monkey", "10", "--offscreen"},
          std::vector<const char*>{"discduel", "--monkey", "0"}})
    {
        int code = -1;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const auto options =
            ParseGameOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), code);
        // The captured text is dropped, but the call is needed: googletest allows one capture of a
        // stream at a time, and the next round starts another.
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(options.has_value()) << args.back();
        EXPECT_EQ(code, kExitBadArguments) << err;
    }
    std::vector<const char*> args{"discduel", "--monkey", "10"};
    int code = -1;
    const auto options =
        ParseGameOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), code);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->monkey, 10);
    EXPECT_TRUE(options->headless);
}
