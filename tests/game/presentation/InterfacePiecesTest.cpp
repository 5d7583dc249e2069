/*
 * Drives small interface components in a world without a window and reads back the colours,
 * alphas, texts and sizes they leave on their widgets. The tests follow one pattern: build or boot
 * a world, set public fields or call the component, advance simulated time, then compare the
 * widget. The first three build their objects by hand, while the later ones boot a GameWorld and
 * look at what the game creates for itself. Screen size, time scale and the level override are
 * static state that outlives a world, so the tests that change them put them back at their end.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/PowerGaugeContainer.h"
#include "game/match/TurnManager.h"
#include "game/presentation/AutoAnimateColor.h"
#include "game/presentation/FXManager.h"
#include "game/presentation/LaunchGameFade.h"
#include "game/presentation/RawImgScroll.h"
#include "game/presentation/SearchOverlay.h"
#include "game/presentation/TextLabel.h"
#include "game/presentation/TextResizer.h"
#include "support/GameWorld.h"
#include "support/HeadlessWorld.h"

namespace Corvel
{
namespace
{

using Testing::GameWorld;
using Testing::HeadlessWorld;

TEST(LaunchGameFade, FadesOutAfterItsDelayOnceALevelHasLoadedThenSwitchesOff)
{
    HeadlessWorld world;
    GameObject& cover = world.runtime().CreateObject("LaunchCover");
    cover.AddComponent<UI::Canvas>();
    UI::Image* image = world.runtime().CreateObject("Image", &cover).AddComponent<UI::Image>();
    // The alpha starts at 0 so that the 1.0 read after attaching can only have been written by the
    // component, and the uneven red, green and blue would show up a fade that touched them.
    image->color = glm::vec4(0.2f, 0.3f, 0.4f, 0.0f);
    // The references are designer data: set them before the component wakes, as a template would.
    auto fade = std::make_shared<LaunchGameFade>();
    // AttachComponent takes a component that is already filled in. With AddComponent the reference
    // could be set only after the component had been added.
    fade->m_img = Ref<UI::Image>(image);
    cover.AttachComponent(fade);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "opaque from creation";

    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "nothing happens before a level loads";
    GameManager::onLevelLoaded.Raise();
    // Stops 0.05 s short of the delay, and the next step adds those 0.05 s to half the duration.
    // The clock then stands at delay + duration / 2, where a linear fade from 1 has reached 0.5.
    world.StepSeconds(fade->m_delay - 0.05);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "still waiting its delay";
    world.StepSeconds(0.05 + fade->m_duration * 0.5);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f) << "linear, halfway";
    EXPECT_TRUE(cover.activeSelf());
    // The extra 0.05 s carries the clock past the end of the fade, so the result does not hang on
    // which frame lands exactly on it.
    world.StepSeconds(fade->m_duration * 0.5 + 0.05);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(cover.activeSelf());
    EXPECT_EQ(image->color.r, 0.2f) << "only the alpha fades";
}

TEST(TextResizer, WideScreensGetTheBigSize)
{
    HeadlessWorld world;
    // The screen size belongs to the static Device and not to this world, so it is kept here and
    // restored after the loop.
    const int width = Device::screenWidth();
    const int height = Device::screenHeight();
    TextResizer resizer;
    resizer.bigSize = 60;
    resizer.smallSize = 40;
    UI::Text* a = world.runtime().CreateObject("A").AddComponent<UI::Text>();
    UI::Text* b = world.runtime().CreateObject("B").AddComponent<UI::Text>();
    resizer.texts = {Ref<UI::Text>(a), Ref<UI::Text>(b)};
    struct Case
    {
        int width, height;
        float expected;
    };
    // Width divided by height decides the size, not the width alone: 1920 / 1080 is 1.78 and 1500
    // / 1000 is 1.5, both big, while 1334 / 1000 is 1.334 and 1080 / 1920 is 0.56, both small. The
    // limit therefore lies above 1.334 and no higher than 1.5.
    for (const Case c :
         {Case{1920, 1080, 60.0f}, Case{1334, 1000, 40.0f}, Case{1500, 1000, 60.0f}, Case{1080, 1920, 40.0f}})
    {
        Device::SetScreenSize(c.width, c.height);
        resizer.Resize();
        EXPECT_FLOAT_EQ(a->fontSize, c.expected) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(b->fontSize, c.expected) << c.width << " x " << c.height;
    }
    Device::SetScreenSize(width, height);
}

TEST(UIAnimators, ColourFollowsTheCurveAndTheTextureScrollsInRealTime)
{
    HeadlessWorld world;
    GameObject& object = world.runtime().CreateObject("Animated");
    UI::Image* image = object.AddComponent<UI::Image>();
    AutoAnimateColor* colour = object.AddComponent<AutoAnimateColor>();
    colour->img = Ref<UI::Image>(image);
    colour->colors = {glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f)};
    // This curve returns its own input, so with a speed of 0.1 the blend between the two colours
    // equals a tenth of the game time: about 0.2 after two seconds, giving red 0.2 and green 0.1.
    colour->curve = AnimationCurve::Linear(0.0f, 0.0f, 10.0f, 10.0f);
    colour->speed = 0.1f;
    UI::RawImage* raw = object.AddComponent<UI::RawImage>();
    // The size half of the rectangle is deliberately not 1 by 1, so the checks on z and w can tell
    // that scrolling moves the offset and keeps the size.
    raw->uvRect = glm::vec4(0.0f, 0.0f, 0.5f, 2.0f);
    RawImgScroll* scroll = object.AddComponent<RawImgScroll>();
    scroll->_img = Ref<UI::RawImage>(raw);
    scroll->scroolSpeedY = -1.0f;

    world.StepSeconds(2.0);
    const float t = static_cast<float>(Time::time) * 0.1f;
    // Below 1 the colour is still between the two entries. At 1 or more it would rest on the
    // second one and the proportional checks below would not hold.
    ASSERT_LT(t, 1.0f);
    EXPECT_NEAR(image->color.r, t, 1e-4f);
    EXPECT_NEAR(image->color.g, 0.5f * t, 1e-4f);
    const float now = static_cast<float>(Time::unscaledTime);
    // The test sets no horizontal speed, so the 2 units per second expected here are the
    // component's own default.
    EXPECT_NEAR(raw->uvRect.x, 2.0f * now, 1e-4f);
    EXPECT_NEAR(raw->uvRect.y, -now, 1e-4f);
    EXPECT_FLOAT_EQ(raw->uvRect.z, 0.5f);
    EXPECT_FLOAT_EQ(raw->uvRect.w, 2.0f);

    // Frozen game time stops the colour but not the scroll.
    Time::timeScale = 0.0f;
    const glm::vec4 frozen = image->color;
    world.StepSeconds(0.5);
    EXPECT_EQ(image->color, frozen);
    EXPECT_NEAR(raw->uvRect.x, 2.0f * static_cast<float>(Time::unscaledTime), 1e-4f);
    // Half a second at 2 units per second adds about 1.0. Asking for more than 0.9 proves real
    // movement and leaves room for frame rounding.
    EXPECT_GT(raw->uvRect.x, 2.0f * now + 0.9f);
    // The next check needs game time to run again, and the scale is static, so it would also carry
    // over into later tests.
    Time::timeScale = 1.0f;

    // Past the curve's end the colour stays at the second one; SetValue picks one outright.
    colour->speed = 10.0f;
    world.Step();
    EXPECT_EQ(image->color, colour->colors[1]);
    colour->SetValue(0);
    // No step lies between the call and this check, so SetValue has to write the colour at once
    // and not on the next update.
    EXPECT_EQ(image->color, colour->colors[0]);
}

TEST(PowerGaugeWidgets, TheBarTheTextAndTheGroupShowTheGaugeValues)
{
    GameWorld game;
    game.world().Step();
    PowerGaugeContainer* gauge =
        game.world().runtime().CreateObject("PowerGauge").AddComponent<PowerGaugeContainer>();
    // The test assigns none of these references, so the component must have them in place by the
    // time AddComponent returns.
    ASSERT_NE(gauge->m_canvasGroup.get(), nullptr);
    ASSERT_NE(gauge->m_gaugeImg.get(), nullptr);
    ASSERT_NE(gauge->m_percentLabel.get(), nullptr);
    EXPECT_NE(UI::Canvas::RootOf(gauge->gameObject()), nullptr);
    game.world().Step();
    EXPECT_FLOAT_EQ(gauge->m_canvasGroup->alpha, 0.0f) << "hidden until a drag";

    gauge->Show();
    gauge->UpdateGauge(0.625f);
    // Show starts a fade, so the group counts as fully visible only after kFadeSeconds. The 0.05 s
    // covers the last frame.
    game.world().StepSeconds(PowerGaugeContainer::kFadeSeconds + 0.05);
    EXPECT_FLOAT_EQ(gauge->m_canvasGroup->alpha, 1.0f);
    EXPECT_EQ(gauge->m_gaugeImg->type, UI::ImageType::Filled);
    EXPECT_EQ(gauge->m_gaugeImg->fillMethod, UI::FillMethod::Vertical);
    EXPECT_NEAR(gauge->m_gaugeImg->fillAmount, 0.625f, 1e-5f);
    // 0.625 is 62.5 percent, and the label must read 62: a half is not rounded up to 63.
    EXPECT_EQ(gauge->m_percentLabel->text, "62%");
    EXPECT_EQ(gauge->m_percentLabel->color, gauge->faceColor());
    EXPECT_EQ(gauge->m_gaugeImg->color, gauge->faceColor());

    // The value changes just before hiding, and the bar and label must still take it although the
    // group is on its way to alpha 0.
    gauge->UpdateGauge(1.0f);
    gauge->Hide();
    game.world().StepSeconds(PowerGaugeContainer::kFadeSeconds + 0.05);
    EXPECT_EQ(gauge->m_percentLabel->text, "100%");
    EXPECT_NEAR(gauge->m_gaugeImg->fillAmount, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(gauge->m_canvasGroup->alpha, 0.0f);
}

TEST(FadeCover, TheFullScreenImageTakesTheFadesColourWhileItCovers)
{
    GameWorld game;
    game.world().Step(2);
    FXManager* fx = FXManager::Instance();
    ASSERT_NE(fx, nullptr);
    UI::Image* image = fx->m_fadeImg.get();
    ASSERT_NE(image, nullptr);
    const UI::Canvas* canvas = UI::Canvas::RootOf(image->gameObject());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, UI::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder, FXManager::kFadeSortingOrder);
    EXPECT_FALSE(image->gameObject().activeSelf()) << "uncovered at start";

    fx->FadeIn();
    // Three frames are enough for the fade to have begun and too few for it to end, which is why
    // the alpha must lie strictly between 0 and 1.
    game.world().Step(3);
    EXPECT_TRUE(image->gameObject().activeInHierarchy());
    EXPECT_EQ(image->color, fx->fadeColor());
    EXPECT_GT(image->color.a, 0.0f);
    EXPECT_LT(image->color.a, 1.0f);
    game.world().StepSeconds(2.0);
    // Entry 1 of the fade colours is the covered end and entry 0 the uncovered one. FadeOut has to
    // come back to entry 0 and also switch the image's object off.
    EXPECT_EQ(image->color, fx->m_fadeColors[1]);
    fx->FadeOut();
    game.world().StepSeconds(2.0);
    EXPECT_FALSE(image->gameObject().activeSelf());
    EXPECT_EQ(image->color, fx->m_fadeColors[0]);
}

TEST(LevelInterface, SearchOverlayAndZoneNumbers)
{
    // Set before the world is built, so that it is in force when the game chooses its level. The
    // override can also be empty, so 0 is a real choice of level here.
    GameManager::levelOverride = 0;
    GameWorld game;
    ASSERT_TRUE(game.StepUntilLevelLoaded());
    Level* level = GameManager::Instance()->level();
    ASSERT_NE(level, nullptr);

    // The level's overlay is a screen canvas with its label, shown during the search, then faded out.
    SearchOverlay* overlay = level->m_opponentCanvas.get();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->group(), nullptr);
    EXPECT_NE(overlay->gameObject().GetComponent<UI::Canvas>(), nullptr);
    EXPECT_EQ(overlay->label()->text, "Searching for an opponent\xE2\x80\xA6");
    game.world().Step();
    EXPECT_TRUE(level->searchingForOpponent());
    EXPECT_FLOAT_EQ(overlay->group()->alpha, 1.0f);
    // Even at full alpha the overlay must let pointer input through to what lies beneath it.
    EXPECT_FALSE(overlay->group()->blocksRaycasts);
    // The fade follows the search, so both durations have to pass before the alpha can be 0.
    game.world().StepSeconds(Level::kOpponentSearchSeconds + Level::kSearchOverlayFadeSeconds + 0.1);
    EXPECT_FLOAT_EQ(overlay->group()->alpha, 0.0f);

    // Zone numbers are labels on world canvases of their own.
    std::vector<TextLabel*> labels;
    level->gameObject().GetComponentsInChildren<TextLabel>(labels);
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(labels.empty());
    for (TextLabel* label : labels)
    {
        const UI::Canvas* canvas = UI::Canvas::RootOf(label->gameObject());
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->renderMode, UI::RenderMode::WorldSpace);
        EXPECT_FALSE(label->text.empty());
    }

    GameManager::levelOverride.reset();
}

} // namespace
} // namespace Corvel
