/*
 * Checks the recolouring of particle effects and the colour conversion it rests on. The fixture
 * builds a changer with two stopped particle systems whose start colour and gradient have known
 * saturation and value. Shifting the hue replaces only the hue, while changing the colour replaces
 * red, green and blue; both leave the effect's alpha alone. Expected results are compared as hue,
 * saturation and value, so the tests can state directly which part changed.
 */
#include <gtest/gtest.h>

#include "engine/render/ColorHSV.h"
#include "engine/render/ParticleSystem.h"
#include "game/presentation/FXColorChanger.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
struct ColorChangerFixture : ::testing::Test
{
    ColorChangerFixture()
    {
        GameObject& root = world.runtime().CreateObject("Effect");
        changer = root.AddComponent<FXColorChanger>();
        for (int i = 0; i < 2; ++i)
        {
            auto* fx =
                world.runtime().CreateObject("Fx" + std::to_string(i), &root).AddComponent<ParticleSystem>();
            // The object is already active when the component is added, so it may have begun to
            // play. Stopping and clearing it makes isPlaying false until a test calls Play.
            fx->main.playOnAwake = false;
            fx->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
            fx->main.startColor = {0.8f, 0.2f, 0.2f, 0.6f}; // red, s 0.75, v 0.8
            // The two keys have different hues, saturations and values. The second has its maximum
            // at 0.4 and its minimum at 0.1, so its saturation is 0.3 / 0.4 = 0.75.
            fx->colorOverLifetime.color =
                Gradient({{{1.0f, 0.5f, 0.5f, 1.0f}, 0.0f}, {{0.4f, 0.3f, 0.1f, 1.0f}, 0.7f}},
                         {{1.0f, 0.0f}, {0.2f, 1.0f}});
            changer->m_fxList.emplace_back(fx);
            effects.push_back(fx);
        }
    }

    HeadlessWorld world;
    FXColorChanger* changer = nullptr;
    std::vector<ParticleSystem*> effects;
};

// Compares the colour part only; alpha is left to the caller. Hue runs from 0 to 1 around the
// colour circle, so green is 1/3 and blue 2/3.
void ExpectHsv(const glm::vec4& color, float h, float s, float v, const char* what)
{
    const glm::vec3 hsv = ColorHSV::FromRGB(glm::vec3(color));
    EXPECT_NEAR(hsv.x, h, 1e-4f) << what;
    EXPECT_NEAR(hsv.y, s, 1e-4f) << what;
    EXPECT_NEAR(hsv.z, v, 1e-4f) << what;
}
} // namespace

TEST(ColorHSVTest, RoundTripsAndKnownHues)
{
    ExpectHsv({1, 0, 0, 1}, 0.0f, 1.0f, 1.0f, "red");
    ExpectHsv({0, 1, 0, 1}, 1.0f / 3.0f, 1.0f, 1.0f, "green");
    ExpectHsv({0, 0, 0.5f, 1}, 2.0f / 3.0f, 1.0f, 0.5f, "navy");
    // Grey has no hue of its own, so the conversion must settle on 0 instead of dividing by a zero
    // channel gap.
    ExpectHsv({0.5f, 0.5f, 0.5f, 1}, 0.0f, 0.0f, 0.5f, "grey");
    for (const glm::vec3 rgb :
         {glm::vec3(0.2f, 0.7f, 0.4f), glm::vec3(0.9f, 0.1f, 0.6f), glm::vec3(0.3f, 0.3f, 0.8f)})
    {
        const glm::vec3 back = ColorHSV::ToRGB(ColorHSV::FromRGB(rgb));
        EXPECT_NEAR(glm::distance(back, rgb), 0.0f, 1e-5f);
    }
    // A value of 2 at half saturation gives a red of 2. With the HDR flag it stays 2, and without
    // it the channel is clamped to 1.
    EXPECT_NEAR(ColorHSV::ToRGB({0.0f, 0.5f, 2.0f}, true).r, 2.0f, 1e-5f) << "HDR keeps bright values";
    EXPECT_FLOAT_EQ(ColorHSV::ToRGB({0.0f, 0.5f, 2.0f}, false).r, 1.0f);
}

TEST_F(ColorChangerFixture, ShiftHueTakesTheHueAndKeepsSaturationValueAlphaAndKeyTimes)
{
    // The colour given here has saturation 0.83, value 0.6 and alpha 0.3. None of these may show
    // up in the effects, only the hue.
    changer->ShiftHue(glm::vec4(0.1f, 0.6f, 0.1f, 0.3f)); // a dull green: hue 1/3
    for (ParticleSystem* fx : effects)
    {
        ExpectHsv(fx->main.startColor, 1.0f / 3.0f, 0.75f, 0.8f, "start colour");
        EXPECT_FLOAT_EQ(fx->main.startColor.a, 0.6f) << "the alpha is the effect's own";
        const auto& keys = fx->colorOverLifetime.color.colorKeys();
        ASSERT_EQ(keys.size(), 2u);
        ExpectHsv(keys[0].color, 1.0f / 3.0f, 0.5f, 1.0f, "first key");
        // The second key began as a brown with hue 1/9 and now shares the first key's hue, but
        // keeps its own saturation, value and time.
        ExpectHsv(keys[1].color, 1.0f / 3.0f, 0.75f, 0.4f, "second key");
        EXPECT_FLOAT_EQ(keys[1].time, 0.7f);
        const auto& alphas = fx->colorOverLifetime.color.alphaKeys();
        ASSERT_EQ(alphas.size(), 2u);
        EXPECT_FLOAT_EQ(alphas[1].alpha, 0.2f) << "alpha keys stay";
    }

    changer->m_targetColor = {0.0f, 0.0f, 1.0f, 1.0f};
    // Without an argument the hue comes from m_targetColor. The effects are green by now, so this
    // also shows that a second shift replaces the first instead of adding to it.
    changer->ShiftHue();
    ExpectHsv(effects[0]->main.startColor, 2.0f / 3.0f, 0.75f, 0.8f, "the target colour's blue");
}

TEST_F(ColorChangerFixture, ChangeColorKeepsTheAlphaAndPlayChecksItsIndex)
{
    changer->ChangeColor({0.1f, 0.2f, 0.3f, 1.0f});
    // The requested alpha of 1 is ignored and the effect keeps its 0.6.
    EXPECT_EQ(effects[1]->main.startColor, glm::vec4(0.1f, 0.2f, 0.3f, 0.6f));

    // With two effects the valid indices are 0 and 1, so -1 and 2 lie just outside on either side
    // and must start nothing.
    changer->Play(-1);
    changer->Play(2);
    EXPECT_FALSE(effects[0]->isPlaying());
    EXPECT_FALSE(effects[1]->isPlaying());
    changer->Play(1);
    EXPECT_FALSE(effects[0]->isPlaying());
    EXPECT_TRUE(effects[1]->isPlaying());
}
