/*
 * Steps a game world by hand with a probe attached to its runtime and compares the probe's JSON
 * report with the number of frames stepped in each phase: level ready, menu, match, match over.
 * The counts add up across the phases, so their order and step numbers belong together. A shorter
 * second run asks for fewer figures and checks which ones are left out.
 */
#include "game/devtools/BenchProbe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "game/match/GameManager.h"
#include "support/GameWorld.h"

namespace Corvel
{
namespace
{

using Testing::GameWorld;

TEST(BenchProbe, QuitsAtTheFirstReadyLevelAndTimesOnlyMatchFrames)
{
    GameWorld game;
    BenchProbe probe({true, true, true});
    BenchProbe::Attachment attached(probe, game.world().runtime());
    Runtime& runtime = game.world().runtime();

    ASSERT_TRUE(game.world().StepUntil([&] { return runtime.quitRequested(); }, 600));
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->level(), nullptr);
    EXPECT_FALSE(manager->inLoading());
    // Read before any further step, since the frame counter moves on; the report's ready_frame
    // must still equal it at the end.
    const std::int64_t readyFrame = Time::frameCount;

    // Frames before the match are not match frames; those after its start are, one per frame
    // that has ended.
    game.world().Step(5);
    EXPECT_EQ(probe.Report()["frames"]["count"], 0);
    manager->SetGameState(GameState::InMenu);
    game.world().Step(4);
    const long menuFrames = probe.Report()["menu_frames"]["count"].get<long>();
    EXPECT_GE(menuFrames, 3) << "the frames on the menu are counted apart";
    manager->StartGame();
    // Eleven steps give ten counted frames, because the last one has not ended when the report is
    // read. It is counted during the steps after LevelFailed, hence 11 there.
    game.world().Step(11);
    nlohmann::ordered_json report = probe.Report();
    EXPECT_EQ(report["frames"]["count"], 10);
    EXPECT_GT(report["frames"]["p50_ms"].get<double>(), 0.0);
    EXPECT_LE(report["frames"]["p50_ms"].get<double>(), report["frames"]["p99_ms"].get<double>());
    EXPECT_LE(report["frames"]["p99_ms"].get<double>(), report["frames"]["max_ms"].get<double>());
    manager->LevelFailed();
    game.world().Step(5);
    EXPECT_EQ(probe.Report()["frames"]["count"], 11) << "frames after the match ended are not match frames";

    report = probe.Report();
    // Every counted frame built the screen's interface, the menu's and the HUD's canvases, and that
    // took a part of the frame.
    const auto& interface = report["interface"];
    EXPECT_EQ(interface["count"].get<long>(),
              report["frames"]["count"].get<long>() + report["menu_frames"]["count"].get<long>());
    EXPECT_GT(interface["p50_ms"].get<double>(), 0.0);
    // The slowest interface build lies inside some counted frame, of match or menu, so the larger
    // maximum bounds it.
    EXPECT_LE(interface["max_ms"].get<double>(),
              std::max(report["frames"]["max_ms"].get<double>(), report["menu_frames"]["max_ms"].get<double>()));

    EXPECT_EQ(report["event"], "bench_probe");
    EXPECT_EQ(report["ready_frame"], readyFrame);
    ASSERT_TRUE(report["ready_at_ns"].is_number());
    EXPECT_LE(report["ready_at_ns"].get<std::int64_t>(), BenchProbe::SteadyNanoseconds());
    EXPECT_GT(report["peak_rss_bytes"].get<std::uint64_t>(), 0u);
    // Read after the report: a peak never falls, so this one is at least the reported one.
    const BenchProbe::Memory now = BenchProbe::ReadMemory();
    EXPECT_LE(report["peak_rss_bytes"].get<std::uint64_t>(), now.peakResidentBytes);
    EXPECT_GE(now.peakResidentBytes, now.residentBytes);
    EXPECT_GT(report["heap_peak_bytes"].get<std::uint64_t>(), 0u);
}

TEST(BenchProbe, ReportsOnlyTheFiguresAskedFor)
{
    GameWorld game;
    // With only the third flag set, the world also runs on without a quit request.
    BenchProbe probe({false, false, true});
    BenchProbe::Attachment attached(probe, game.world().runtime());
    game.world().Step(30);
    EXPECT_FALSE(game.world().runtime().quitRequested());
    const nlohmann::ordered_json report = probe.Report();
    EXPECT_FALSE(report.contains("frames"));
    EXPECT_FALSE(report.contains("ready_at_ns"));
    EXPECT_TRUE(report.contains("heap_peak_bytes"));
}

} // namespace
} // namespace Corvel
