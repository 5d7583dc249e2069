#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/tween/TweenManager.h"

using namespace Corvel;

namespace
{

struct Sampled
{
    float peak = 0.0f;     // largest offset along the punch
    float trough = 0.0f;   // most negative offset along the punch
    float peakTime = 0.0f; // when the peak was reached
};

constexpr float kFrame = 1.0f / 2400.0f;

} // namespace

TEST(Punch, SwingsAroundTheStartWithDecayAndReturnsExactly)
{
    struct Case
    {
        int vibrato;
        float elasticity;
        float duration;
        float peakTime; // end of the first (shortest) swing
        float trough;   // the swing back past the start
    };
    const Case cases[] = {
        // Ten swings, the i-th lasting (i + 1) / 55 of the time; the second goes back by 0.9.
        {10, 1.0f, 1.0f, 1.0f / 55.0f, -0.9f},
        {10, 0.5f, 1.0f, 1.0f / 55.0f, -0.45f},
        // Vibrato 0: out and back in two swings of one third and two thirds.
        {0, 0.0f, 0.3f, 0.1f, 0.0f},
        {3, 0.3f, 0.5f, 0.5f / 3.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        TweenManager tweens;
        const glm::vec3 start{1.0f, 2.0f, 3.0f};
        glm::vec3 scale = start;
        Sampled s;
        float time = 0.0f;
        tweens.Punch([&] { return scale; }, [&](glm::vec3 v) { scale = v; }, glm::vec3(0.0f, 1.0f, 0.0f),
                     c.duration, c.vibrato, c.elasticity);
        while (tweens.ActiveCount() > 0)
        {
            tweens.Update(kFrame, kFrame);
            time += kFrame;
            EXPECT_FLOAT_EQ(scale.x, start.x);
            const float offset = scale.y - start.y;
            if (offset > s.peak)
            {
                s.peak = offset;
                s.peakTime = time;
            }
            s.trough = std::min(s.trough, offset);
        }
        EXPECT_NEAR(s.peak, 1.0f, 1e-3f) << c.vibrato;
        EXPECT_NEAR(s.peakTime, c.peakTime, 2.0f * kFrame) << c.vibrato;
        EXPECT_NEAR(s.trough, c.trough, 1e-3f) << c.vibrato;
        EXPECT_EQ(scale, start) << "back exactly on the start value";
    }
}

TEST(Shake, IsDeterministicBoundedAndReturnsToTheStart)
{
    const glm::vec3 start{5.0f, 5.0f, 5.0f};
    const glm::vec3 strength{2.0f, 1.0f, 0.0f};
    const auto run = [&](std::uint32_t seed)
    {
        TweenManager tweens;
        glm::vec3 position = start;
        std::vector<glm::vec3> samples;
        ShakeOptions options;
        options.seed = seed;
        tweens.Shake([&] { return position; }, [&](glm::vec3 v) { position = v; }, 1.0f, strength, options);
        for (int i = 0; i < 70; ++i)
        {
            tweens.Update(1.0f / 64.0f, 1.0f / 64.0f);
            samples.push_back(position);
        }
        return samples;
    };
    const auto first = run(42);
    EXPECT_EQ(first, run(42));
    EXPECT_NE(first, run(43));
    bool moved = false;
    for (const glm::vec3& p : first)
    {
        EXPECT_LE(std::abs(p.x - start.x), strength.x + 1e-4f);
        EXPECT_LE(std::abs(p.y - start.y), strength.y + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, start.z);
        moved = moved || std::abs(p.x - start.x) > 0.1f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(first.back(), start);
}

TEST(Shake, AnInjectedGeneratorFixesTheDirections)
{
    // Every draw at the middle of its range: first direction at 180 degrees, then straight back.
    TweenManager tweens;
    glm::vec3 position{0.0f};
    ShakeOptions options;
    options.random = [] { return 0.5f; };
    tweens
        .Shake([&] { return position; }, [&](glm::vec3 v) { position = v; }, 1.0f,
               glm::vec3(3.0f, 3.0f, 0.0f), options)
        .SetEase(Ease::Linear);
    // Ten segments lasting (i + 1) / 55 s; offsets fade by a tenth per segment.
    tweens.Update(1.0f / 55.0f, 1.0f / 55.0f);
    EXPECT_NEAR(position.x, -3.0f, 1e-4f);
    EXPECT_NEAR(position.y, 0.0f, 1e-4f);
    tweens.Update(2.0f / 55.0f, 2.0f / 55.0f);
    EXPECT_NEAR(position.x, 2.7f, 1e-4f);
}
