/*
 * Drives the coin counter in a stepped world and reads back its text, its value and the scale,
 * colour and position of its parts. The fixture gives each of its tests a fresh canvas with a
 * counter already showing 100. A small change appears at once with a punch of the label, a bigger
 * one counts up or down over time, and a duration of -1 takes the default. The last test boots the
 * whole game to show that these defaults come from its settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/hud/HudBuilders.h"
#include "support/GameWorld.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel
{
namespace
{

// The hidden place is the sum of the two, (0, 1100).
constexpr glm::vec2 kShownPos{0.0f, 800.0f};
constexpr glm::vec2 kHiddenOffset{0.0f, 300.0f};

// Punch and pulse both scale the label, and 1 is its size at rest. The first label in the array is
// read.
float LabelScaleY(const CurrencyCounter& counter)
{
    return counter.m_counterTextArray.front()->gameObject().transform().localScale().y;
}

/// A coin counter on a screen canvas, with no application booted (the interface timings keep
/// their defaults: 1.5 s to count up, 1 s to count down).
class CurrencyCounterTest : public ::testing::Test
{
protected:
    CurrencyCounterTest()
        : counter(HudBuilders::BuildCurrencyCounter(*scene.canvasObject, kShownPos, "coin", kHiddenOffset))
    {
        counter.SetCurrencyInstant(100.0f, "", true, "0");
        scene.world.Step();
    }

    // Members are initialised in this order: the canvas must exist before the counter is built on
    // it, and the counter is a reference to an object the fixture does not own.
    UI::Testing::UITestScene scene;
    CurrencyCounter& counter;
};

TEST_F(CurrencyCounterTest, SmallChangesShowAtOnceWithABurstAndBiggerOnesCount)
{
    ASSERT_EQ(counter.text(), "100");
    // A change of 3 (the threshold): at once, and the label punches.
    counter.UpdateDisplay(103, "", -1.0f, true, "0");
    EXPECT_EQ(counter.text(), "103");
    EXPECT_FALSE(counter.isCounting());
    scene.world.Step(3);
    EXPECT_NE(LabelScaleY(counter), 1.0f) << "the burst punches the label";
    scene.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(LabelScaleY(counter), 1.0f) << "the punch ends where it started";

    struct Case
    {
        std::uint64_t to;
        double seconds; ///< default duration: gain 1.5 s, loss 1 s
    };
    // Both changes are 4, one more than the threshold of 3. The second starts from the 107 the
    // first one reached.
    for (const Case c : {Case{107, 1.5}, Case{103, 1.0}})
    {
        const float from = counter.currentCurrency();
        counter.UpdateDisplay(c.to, "", -1.0f, true, "0");
        EXPECT_EQ(counter.text(), std::to_string(static_cast<int>(from)))
            << "counting starts from the shown value";
        EXPECT_TRUE(counter.isCounting());
        // The count is linear, so 103 to 107 stands near 105 after 0.75 s.
        scene.world.StepSeconds(c.seconds / 2.0);
        EXPECT_NEAR(counter.currentCurrency(), (from + static_cast<float>(c.to)) / 2.0f, 0.2f) << c.to;
        EXPECT_GT(LabelScaleY(counter), 1.0f) << "the label pulses while counting";
        // The two checks enclose the end: still counting 0.05 s before it, finished 0.05 s after.
        scene.world.StepSeconds(c.seconds / 2.0 - 0.05);
        EXPECT_TRUE(counter.isCounting()) << c.to;
        EXPECT_NE(counter.currentCurrency(), static_cast<float>(c.to));
        scene.world.StepSeconds(0.1);
        EXPECT_FALSE(counter.isCounting()) << c.to;
        EXPECT_EQ(counter.text(), std::to_string(c.to));
        EXPECT_FLOAT_EQ(LabelScaleY(counter), 1.0f) << "the pulse stops at the end";
    }

    // A given time replaces the defaults; big values are written short.
    counter.UpdateDisplay(12345, "+", 0.5f, true, "0");
    // Long enough for the given 0.5 s, far too short for the default 1.5 s.
    scene.world.StepSeconds(0.55);
    EXPECT_EQ(counter.text(), "+12.3K");
    counter.SetCurrencyInstant(2.5f, "x", false, "0.0");
    EXPECT_EQ(counter.text(), "x2.5");
}

TEST_F(CurrencyCounterTest, ShowsHidesFadesAndShakes)
{
    UI::RectTransform& parent = *counter.m_rectTransformParent;
    counter.ResetToHiddenPos();
    EXPECT_EQ(parent.anchoredPosition, kShownPos + kHiddenOffset);
    counter.SetVisible(true, false);
    scene.world.StepSeconds(0.25);
    EXPECT_GT(parent.anchoredPosition.y, kShownPos.y);
    EXPECT_LT(parent.anchoredPosition.y, kShownPos.y + kHiddenOffset.y);
    scene.world.StepSeconds(0.3);
    EXPECT_EQ(parent.anchoredPosition, kShownPos);

    // Fading with the move.
    counter.m_useFade = true;
    // True as the second argument applies the change at once, so alpha is read without a step.
    counter.SetVisible(false, true);
    EXPECT_FLOAT_EQ(counter.m_canvasGroup->alpha, 0.0f);
    counter.SetVisible(true, false);
    scene.world.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(counter.m_canvasGroup->alpha, 1.0f);

    // Hiding by the parent's width, away from the offset's side.
    counter.m_hiddenOffset = glm::vec2(50.0f, 0.0f);
    counter.Init();
    counter.m_useDynamicWidthOffset = true;
    counter.SetVisible(false, true);
    // The offset points to positive x, so the parent leaves towards negative x by its full width;
    // y stays at 800.
    EXPECT_EQ(parent.anchoredPosition, kShownPos - glm::vec2(parent.rect().size.x, 0.0f));
    counter.SetVisible(true, true);

    // The shake moves its parent along its curve and turns the label red, then back.
    UI::Text& label = *counter.m_counterTextArray.front();
    const glm::vec4 initial = label.color;
    UI::RectTransform& shake = *counter.m_shakeParent;
    counter.ShakeFx();
    EXPECT_EQ(label.color, counter.m_shakeTextColor);
    scene.world.StepSeconds(0.15);
    EXPECT_NEAR(shake.anchoredPosition.x, counter.m_shakeForceX, 2.0f) << "the curve's first peak";
    scene.world.StepSeconds(0.9);
    EXPECT_NEAR(shake.anchoredPosition.x, 0.0f, 1e-3f);
    EXPECT_EQ(label.color, initial);

    // Disabling stops a count where it is.
    counter.UpdateDisplay(500, "", -1.0f, true, "0");
    // The count from 100 to 500 must still be running here, or the checks below would prove
    // nothing.
    scene.world.Step(5);
    counter.SetEnabled(false);
    EXPECT_FALSE(counter.isCounting());
    EXPECT_FLOAT_EQ(LabelScaleY(counter), 1.0f);
}

TEST(CurrencyCounterConfigTest, CountingTimesComeFromTheInterfaceSettings)
{
    Testing::GameWorld::Setup setup;
    setup.editContent = [](GameConfig& config, GameAssets&)
    {
        // Different from the 1.5 s and 1 s defaults, so a counter that ignored the settings would
        // finish too early.
        config.ui.defaultCounterGainTimer = 3.0f;
        config.ui.defaultCounterLooseTimer = 2.0f;
    };
    Testing::GameWorld game(setup);
    GameObject& canvas = game.world().runtime().CreateObject("Canvas");
    canvas.AddComponent<UI::Canvas>();
    canvas.AddComponent<UI::RectTransform>();
    CurrencyCounter& counter = HudBuilders::BuildCurrencyCounter(canvas, kShownPos, "coin", kHiddenOffset);
    counter.SetCurrencyInstant(0.0f, "", true, "0");
    // The order matters: the loss from 10 to 0 needs the 10 that the gain leaves behind.
    for (const auto& [to, seconds] : {std::pair<std::uint64_t, double>{10, 3.0}, {0, 2.0}})
    {
        counter.UpdateDisplay(to, "", -1.0f, true, "0");
        game.world().StepSeconds(seconds - 0.1);
        EXPECT_TRUE(counter.isCounting()) << to;
        game.world().StepSeconds(0.15);
        EXPECT_FALSE(counter.isCounting()) << to;
        EXPECT_EQ(counter.text(), std::to_string(to));
    }
}

} // namespace
} // namespace Corvel
