/*
 * Lays out the HUD widgets with sample values, steps time so that their animations play, then
 * draws one frame and saves it as an image. Values are fed in stages with time between them, and
 * the order decides what the picture shows. No pixel is checked: the assertions cover only a ready
 * renderer and a successful save.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/UiIcons.h"
#include "game/ui/hud/BannerAnimator.h"
#include "game/ui/hud/CircularFeverGauge.h"
#include "game/ui/hud/HUDKey.h"
#include "game/ui/hud/HudBuilders.h"
#include "game/ui/hud/LevelGaugeProgression.h"
#include "game/ui/hud/LevelProgressionContainer.h"
#include "game/ui/hud/PlayerInfo.h"
#include "game/ui/hud/VsPlayerGauge.h"
#include "game/ui/hud/VsPlayerInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "support/RenderWorld.h"
#include "tests/engine/ui/UITestScene.h"

using namespace Corvel;

// A look at the interface widgets, not a check: run with --gtest_also_run_disabled_tests
// --gtest_filter='HudPreview*' and HUD_PREVIEW_DIR=folder to get hud.png (a phone screen, 540 x 960).
TEST(HudPreview, DISABLED_WritesAScreenOfEveryWidget)
{
    const char* folder = std::getenv("HUD_PREVIEW_DIR");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const std::string out = std::string(folder != nullptr ? folder : "/tmp") + "/hud.png";
    constexpr int kWidth = 540;
    constexpr int kHeight = 960;
    // The positions below are canvas units from the centre, not pixels: at one unit per pixel, y =
    // 880 would be far above the top edge of a 960 pixel screen.
    UI::Testing::UITestScene scene(kWidth, kHeight);
    Testing::RenderWorld gl(kWidth, kHeight, &scene.runtime());
    ASSERT_TRUE(gl.ready());
    UiIcons::RegisterAll();
    GameObject& canvas = *scene.canvasObject;

    CurrencyCounter& coins =
        HudBuilders::BuildCurrencyCounter(canvas, {300.0f, 880.0f}, "coin", {0.0f, 300.0f});
    coins.SetCurrencyInstant(12345.0f, "", true, "0");
    VsPlayerInfo& vs = HudBuilders::BuildVsPlayerInfo(canvas, {0.0f, 700.0f});
    vs.Init("PLAYER");
    VsPlayerGauge& gauge = HudBuilders::BuildVsPlayerGauge(canvas, {0.0f, 460.0f});
    gauge.Init("PLAYER");
    PlayerInfo& player = HudBuilders::BuildPlayerInfo(canvas, {-260.0f, 180.0f}, 4, true);
    player.Init("PLAYER");
    PlayerInfo& opponent = HudBuilders::BuildPlayerInfo(canvas, {260.0f, 180.0f}, 4, false);
    opponent.Init("RIVAL");
    BannerAnimator& banner = HudBuilders::BuildBanner(canvas, {0.0f, -80.0f});
    HUDKey& key = HudBuilders::BuildHudKey(canvas, {-420.0f, 880.0f});
    key.SetVisible(true, true);
    CircularFeverGauge& fever = HudBuilders::BuildFeverGauge(canvas, {380.0f, -360.0f});
    LevelGaugeProgression& level = HudBuilders::BuildLevelGauge(canvas, {-120.0f, -360.0f});
    level.SetTexts("4", "5");
    level.UpdateGauge(0.6f);
    LevelProgressionContainer& dots = HudBuilders::BuildLevelProgression(canvas, {0.0f, -560.0f}, 4);
    dots.UpdateProgress(5);
    // A few icons along the bottom.
    float x = -450.0f;
    // A step of 100 leaves a gap of 10 between icons 90 wide.
    for (std::string_view name : UiIcons::Names())
    {
        UI::Image& icon = scene.ImageElement(std::string(name), nullptr, {x, -800.0f}, {90.0f, 90.0f});
        icon.sprite = UiIcons::Get(name);
        x += 100.0f;
    }

    player.SetFocus(true, 1);
    player.SetDiscScore(0, 3);
    player.SetScore(3);
    opponent.SetDiscScore(0, 0);
    // Below full, so the gauge is shown partly filled without starting a fever.
    fever.UpdateGaugeFill(0.6f, true, false);
    scene.world.StepSeconds(0.9);
    vs.UpdateValues(0, 3);
    gauge.UpdateValues(0, 3, 3, 4);
    scene.world.StepSeconds(1.2);
    // Shown last because the banner hides itself after a while; the picture is taken 0.6 s into
    // its show.
    banner.ShowBanner(true);
    scene.world.StepSeconds(0.6);

    // Without a camera the frame would be cleared to black; this one gives the widgets a light
    // blue background.
    gl.AddCamera(glm::vec3(0.0f, 0.0f, -10.0f), glm::vec4(0.36f, 0.55f, 0.72f, 1.0f));
    gl.RenderFrame();
    ASSERT_TRUE(gl.render().SaveScreenshot(out));
}
