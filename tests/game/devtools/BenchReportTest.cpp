#include "game/devtools/BenchReport.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/TemplateLibrary.h"
#include "game/app/GameContent.h"
#include "game/boot/GameComponents.h"

namespace Corvel
{
namespace
{

const std::filesystem::path kContent = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";

/// The report at its smallest: every piece runs, on few steps and plans.
BenchSettings TinySettings()
{
    BenchSettings settings;
    settings.executable = DISCDUEL_BINARY;
    settings.contentFolder = kContent;
    settings.bootRuns = 1;
    settings.physicsSteps = 250; // past one throw's slide
    settings.matches = 1;
    settings.planLevels = {0};
    settings.plansPerLevel = 1;
    return settings;
}

std::string Problems(const BenchFigures& figures)
{
    std::string text;
    for (const std::string& problem : figures.problems)
    {
        text += problem + "\n";
    }
    return text;
}

TEST(BenchReport, PhysicsAndPlansMeasureTheGameAgainstBareBulletOnRealLevels)
{
    auto content = GameContent::Load(kContent);
    auto templates = TemplateLibrary::LoadFolder(kContent / "templates");
    ASSERT_TRUE(content && templates);
    RegisterGameComponents();
    content->RegisterMaterials();
    Log::SetEcho(false);
    const BenchSettings settings = TinySettings();
    BenchFigures figures;
    MeasurePhysics(settings, *content, *templates, figures);
    MeasurePlans(settings, *content, *templates, figures);
    Log::SetEcho(true);

    EXPECT_TRUE(figures.problems.empty()) << Problems(figures);
    ASSERT_TRUE(figures.physicsResting && figures.physicsSliding && figures.physicsThrow);
    const int discs = figures.physicsDiscs;
    EXPECT_EQ(discs, 2 * content->config.game.throwCount);
    for (const BenchPhysicsState* state :
         {&*figures.physicsResting, &*figures.physicsSliding, &*figures.physicsThrow})
    {
        EXPECT_GT(state->gameMicroseconds, 0.0);
        EXPECT_GT(state->bareMicroseconds, 0.0);
    }
    // Both worlds get the same discs and throws: laid on flat spots they fall asleep in the bare
    // world, and on the rota every disc slides in both.
    EXPECT_EQ(figures.physicsResting->bareAwake, 0);
    EXPECT_EQ(figures.physicsSliding->gameAwake, discs);
    EXPECT_EQ(figures.physicsSliding->bareAwake, discs);
    // The same throw slides as far in both worlds, about as far as planned.
    ASSERT_TRUE(figures.physicsThrowPlanned && figures.physicsThrowGame && figures.physicsThrowBare);
    EXPECT_NEAR(*figures.physicsThrowGame, *figures.physicsThrowPlanned, 0.05 * *figures.physicsThrowPlanned);
    EXPECT_NEAR(*figures.physicsThrowBare, *figures.physicsThrowGame, 0.05 * *figures.physicsThrowGame);
    // The work measured is the same on every run: the same throws end at the same places.
    BenchFigures again;
    Log::SetEcho(false);
    MeasurePhysics(settings, *content, *templates, again);
    Log::SetEcho(true);
    ASSERT_TRUE(again.physicsThrowGame && again.physicsThrowBare && again.physicsSliding);
    EXPECT_EQ(*again.physicsThrowGame, *figures.physicsThrowGame);
    EXPECT_EQ(*again.physicsThrowBare, *figures.physicsThrowBare);
    EXPECT_EQ(again.physicsResting->gameAwake, figures.physicsResting->gameAwake);
    // One level of every theme, one plan each.
    EXPECT_EQ(figures.planLevels, static_cast<int>(content->assets.themes.size()));
    EXPECT_EQ(figures.plans, figures.planLevels);
    ASSERT_TRUE(figures.planP50Ms && figures.planP99Ms && figures.planMaxMs);
    EXPECT_GT(*figures.planP50Ms, 0.0);
    EXPECT_LE(*figures.planP99Ms, *figures.planMaxMs);

    // What was measured is in the JSON; what was not is null and keeps the report incomplete.
    const nlohmann::ordered_json json = BenchJson(settings, figures);
    EXPECT_TRUE(json["physics"]["discs_sliding"]["bare_us"].is_number());
    EXPECT_TRUE(json["plan"]["p99_ms"].is_number());
    EXPECT_TRUE(json["match"]["speed"].is_null());
    EXPECT_TRUE(json["memory"]["offscreen"].is_null());
    EXPECT_FALSE(figures.complete());
}

TEST(BenchReport, AHeadlessBotMatchInAChildRunGivesItsSpeedAndMatchFrames)
{
    const BenchSettings settings = TinySettings();
    BenchFigures figures;
    MeasureMatches(settings, figures);
    EXPECT_TRUE(figures.problems.empty()) << Problems(figures);
    EXPECT_EQ(figures.matches, 1);
    ASSERT_TRUE(figures.matchSpeed && figures.matchGameSeconds && figures.matchWallSeconds &&
                figures.matchCpuSeconds);
    EXPECT_GT(*figures.matchGameSeconds, 10.0) << "a match lasts several throws";
    EXPECT_NEAR(*figures.matchSpeed, *figures.matchGameSeconds / *figures.matchWallSeconds, 1e-9);
    ASSERT_TRUE(figures.matchSpeedByCpu);
    EXPECT_NEAR(*figures.matchSpeedByCpu, *figures.matchGameSeconds / *figures.matchCpuSeconds, 1e-9);
    // A frame every 1/60 s of game time while the match runs.
    EXPECT_NEAR(static_cast<double>(figures.frames), 60.0 * *figures.matchGameSeconds,
                0.5 * 60.0 * *figures.matchGameSeconds);
    ASSERT_TRUE(figures.frameP50Ms && figures.frameP99Ms && figures.frameMaxMs);
    EXPECT_GT(*figures.frameP50Ms, 0.0);
    EXPECT_LE(*figures.frameP50Ms, *figures.frameP99Ms);
    EXPECT_LE(*figures.frameP99Ms, *figures.frameMaxMs);
}

TEST(BenchReport, FreshChildRunsReportWhenTheirFirstLevelIsReady)
{
    BenchSettings settings = TinySettings();
    BenchFigures figures;
    MeasureBoot(settings, figures);
    EXPECT_TRUE(figures.problems.empty()) << Problems(figures);
    ASSERT_TRUE(figures.bootOffscreenMs && figures.bootHeadlessMs);
    EXPECT_GT(*figures.bootOffscreenMs, 0.0);
    EXPECT_GT(*figures.bootHeadlessMs, 0.0);

    std::ostringstream table;
    PrintBenchTable(settings, figures, table);
    EXPECT_NE(table.str().find("boot to a ready level, offscreen / headless"), std::string::npos);
    EXPECT_NE(table.str().find("n/a"), std::string::npos) << "figures not measured are shown as such";
}

} // namespace
} // namespace Corvel
