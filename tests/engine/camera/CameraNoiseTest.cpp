/*
 * Checks that CameraNoise gives an offset that depends only on the time and its two gains, where
 * amplitude scales the offset and frequency scales the time.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraNoise.h"

using namespace Corvel;

TEST(CameraNoise, RestsStillAndScalesWithItsGains)
{
    // Used without an object or a runtime, as Sample needs only the time passed in.
    CameraNoise noise;
    EXPECT_TRUE(noise.atRest());
    for (double t : {0.0, 0.37, 2.5})
    {
        EXPECT_EQ(noise.Sample(t), glm::vec3(0.0f));
    }

    noise.amplitudeGain = 1.0f;
    const glm::vec3 one = noise.Sample(0.37);
    EXPECT_GT(glm::length(one), 0.0f);
    EXPECT_EQ(noise.Sample(0.37), one) << "the same time gives the same offset";
    EXPECT_NE(noise.Sample(0.61), one);

    noise.amplitudeGain = 3.0f;
    const glm::vec3 three = noise.Sample(0.37);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(three[axis], 3.0f * one[axis], 1e-5f);
    }

    noise.frequencyGain = 2.0f;
    // Frequency 2 at 0.37 s must read the same point as frequency 1 at 0.74 s.
    const glm::vec3 doubled = noise.Sample(0.37);
    noise.frequencyGain = 1.0f;
    const glm::vec3 later = noise.Sample(0.74);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(doubled[axis], later[axis], 1e-5f)
            << "twice the frequency plays the profile twice as fast";
    }

    noise.Rest();
    EXPECT_FLOAT_EQ(noise.frequencyGain, 1.0f);
    EXPECT_EQ(noise.Sample(0.37), glm::vec3(0.0f));
}
