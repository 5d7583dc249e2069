#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/ItemUnlockGauge.h"
#include "game/meta/ItemUnlockGaugeBuilder.h"
#include "game/ui/PopupLook.h"
#include "game/ui/hud/BannerAnimator.h"
#include "support/GameWorld.h"

using namespace Corvel;

namespace
{
/// The pixel under a point of an element, given from its rectangle's centre in canvas units.
glm::ivec2 PixelAt(const GameObject& element, glm::vec2 offset)
{
    const UI::Graphic* graphic = element.GetComponent<UI::Graphic>();
    const glm::vec4 at = graphic->canvas()->canvasToScreen() * graphic->canvasMatrix() *
                         glm::vec4(graphic->rect().center() + offset, 0.0f, 1.0f);
    return glm::ivec2(glm::round(glm::vec2(at)));
}

glm::vec3 Rgb(glm::u8vec4 pixel)
{
    return glm::vec3(pixel) / 255.0f;
}

/// Pixels of an element's box (from its centre, in canvas units) that pass `test`.
template <typename Test>
int CountPixels(const RenderSystem& render, const GameObject& element, glm::vec2 from, glm::vec2 to,
                Test test)
{
    const glm::ivec2 a = PixelAt(element, from);
    const glm::ivec2 b = PixelAt(element, to);
    int count = 0;
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
    {
        for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
        {
            count += test(Rgb(render.ReadPixel(x, y))) ? 1 : 0;
        }
    }
    return count;
}

bool Near(glm::vec3 a, glm::vec4 b, float distance)
{
    return glm::distance(a, glm::vec3(b)) < distance;
}
} // namespace

// The gauge as the win panel shows it, over a level: half full (one win of two), then full. With
// GAUGE_SHOT_DIR set, the two frames are written there as gauge_half.png and gauge_full.png to look at.
TEST(ItemUnlockGaugePixels, TheFillTheTrackThePercentAndTheCompletedBadgeDrawWhereTheyBelong)
{
    Testing::GameWorld::Setup setup;
    setup.renderWidth = 540;
    setup.renderHeight = 960;
    setup.mainMenu = false;
    setup.physics = false;
    setup.editContent = [](GameConfig& config, GameAssets&) { config.meta.levelCountToUnlockBonus = 2; };
    setup.prepareData = [](const std::filesystem::path& folder)
    { Testing::WriteSave(folder, [](GameDatas& d) { d.SetLevelGiftProgression(0.5f); }); };
    Testing::GameWorld game(setup);
    ASSERT_NE(game.render(), nullptr);
    ASSERT_TRUE(game.StepUntilLevelLoaded());

    GameObject& canvasObject = game.world().runtime().CreateObject("Canvas");
    UI::Canvas* canvas = canvasObject.AddComponent<UI::Canvas>();
    canvas->referenceResolution = glm::vec2(1080.0f, 1920.0f);
    canvasObject.AddComponent<UI::RectTransform>();
    ItemUnlockGauge& gauge = BuildItemUnlockGauge(canvasObject, glm::vec2(0.0f, -200.0f));
    // The previewed skin's own icon, as the win panel shows it.
    const UnlockableContent* skin = game.datas().GetUnlockableContent(UnlockableContentType::CHARACTER, 1);
    ASSERT_NE(skin, nullptr);
    const TexturePtr icon = BannerAnimator::CharacterIcon(*skin);
    ASSERT_NE(icon, nullptr);
    gauge.SetInstantInitValue(icon);
    game.world().Step(3);
    const RenderSystem& render = *game.render();
    const char* shots = std::getenv("GAUGE_SHOT_DIR");
    if (shots != nullptr)
    {
        EXPECT_TRUE(render.SaveScreenshot(std::string(shots) + "/gauge_half.png"));
    }

    const glm::vec4 fill{1.0f, 0.78f, 0.22f, 1.0f};
    const GameObject& bar = gauge.m_gaugeRectTfm->gameObject();
    const GameObject& track = *gauge.gameObject().Find("GaugeTrack");
    const float width = gauge.m_gaugeFullWidth;
    EXPECT_FLOAT_EQ(gauge.m_gaugeRectTfm->sizeDelta.x, width * 0.5f);
    // Golden over the left half of the track, the dark track over the right half.
    const float quarter = width * 0.25f;
    EXPECT_TRUE(Near(Rgb(render.ReadPixel(PixelAt(bar, {-quarter * 0.8f, 0.0f}).x,
                                          PixelAt(bar, {-quarter * 0.8f, 0.0f}).y)),
                     fill, 0.1f))
        << "the fill";
    const glm::ivec2 empty = PixelAt(track, {quarter * 1.6f, 0.0f});
    EXPECT_LT(glm::length(Rgb(render.ReadPixel(empty.x, empty.y))), 0.6f) << "the empty track is dark";
    // The rounded ends: the track's corner stays clear of the track's colour.
    const glm::ivec2 corner =
        PixelAt(track, {track.GetComponent<UI::RectTransform>()->sizeDelta.x * 0.5f - 3.0f,
                        track.GetComponent<UI::RectTransform>()->sizeDelta.y * 0.5f - 3.0f});
    const glm::ivec2 side =
        PixelAt(track, {track.GetComponent<UI::RectTransform>()->sizeDelta.x * 0.5f - 3.0f, 0.0f});
    EXPECT_GT(glm::distance(Rgb(render.ReadPixel(corner.x, corner.y)), Rgb(render.ReadPixel(side.x, side.y))),
              0.05f)
        << "the track's ends are round";

    // "50%" in white letters outlined in ink, in the middle of the track.
    ASSERT_EQ(gauge.m_completionPercentTxt->text, "50%");
    const GameObject& label = gauge.m_completionPercentTxt->gameObject();
    const int white = CountPixels(render, label, {-60.0f, -24.0f}, {60.0f, 24.0f},
                                  [](glm::vec3 c) { return glm::all(glm::greaterThan(c, glm::vec3(0.9f))); });
    const int ink = CountPixels(render, label, {-60.0f, -24.0f}, {60.0f, 24.0f},
                                [](glm::vec3 c) { return glm::length(c) < 0.45f; });
    EXPECT_GT(white, 30) << "the percentage's letters";
    EXPECT_GT(ink, 10) << "their outline";

    // The previewed item on its cream badge, with the lock showing.
    const GameObject& badge = *gauge.gameObject().Find("PreviewBadge");
    const glm::ivec2 badgeEdge = PixelAt(badge, {0.0f, 80.0f});
    EXPECT_TRUE(Near(Rgb(render.ReadPixel(badgeEdge.x, badgeEdge.y)), UI::PopupLook::kCard, 0.08f))
        << "the badge";
    EXPECT_TRUE(gauge.m_notCompleteGOArray.front()->activeInHierarchy());

    // One more win fills it: the tick and the halo come up, the bar reaches the end.
    std::optional<bool> completed;
    Subscription subscription =
        ItemUnlockGauge::onAnimationFinishAction.Subscribe([&](bool value) { completed = value; });
    gauge.AnimateGauge();
    ASSERT_TRUE(game.world().StepUntil([&] { return completed.has_value(); }, 600));
    EXPECT_TRUE(*completed);
    game.world().Step(2);
    if (shots != nullptr)
    {
        EXPECT_TRUE(render.SaveScreenshot(std::string(shots) + "/gauge_full.png"));
    }
    EXPECT_EQ(gauge.m_completionPercentTxt->text, "100%");
    const glm::ivec2 end = PixelAt(bar, {width * 0.5f - 40.0f, 0.0f});
    EXPECT_TRUE(Near(Rgb(render.ReadPixel(end.x, end.y)), fill, 0.1f)) << "the fill reaches the end";
    const GameObject& tick = *badge.Find("Tick");
    ASSERT_TRUE(tick.activeInHierarchy());
    const glm::ivec2 tickAt = PixelAt(tick, {0.0f, 26.0f});
    EXPECT_TRUE(Near(Rgb(render.ReadPixel(tickAt.x, tickAt.y)), UI::PopupLook::kAccept, 0.1f))
        << "the green tick";
    EXPECT_FALSE(gauge.m_notCompleteGOArray.front()->activeInHierarchy()) << "the lock is gone";
}
