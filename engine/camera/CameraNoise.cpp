#include "engine/camera/CameraNoise.h"

#include <array>
#include <cmath>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

namespace
{
/// One sine per axis and octave; frequencies in Hz are not multiples of each other, so the
/// sum never settles into a visible loop.
struct NoiseWave
{
    float frequency;
    float amplitude;
    float phase;
};
constexpr std::array<std::array<NoiseWave, 2>, 3> kWaves{{
    {{{1.7f, 0.06f, 0.0f}, {4.3f, 0.02f, 1.3f}}},
    {{{2.3f, 0.05f, 2.1f}, {5.9f, 0.015f, 0.4f}}},
    {{{1.1f, 0.03f, 4.0f}, {3.7f, 0.01f, 2.7f}}},
}};
constexpr double kTwoPi = 6.283185307179586;
} // namespace

void CameraNoise::Fields(FieldVisitor& v)
{
    v("profile", profile);
    v("amplitudeGain", amplitudeGain);
    v("frequencyGain", frequencyGain);
}

void CameraNoise::Rest()
{
    amplitudeGain = 0.0f;
    frequencyGain = 1.0f;
}

glm::vec3 CameraNoise::Sample(double time) const
{
    glm::vec3 offset{0.0f};
    if (atRest())
    {
        return offset;
    }
    for (std::size_t axis = 0; axis < kWaves.size(); ++axis)
    {
        double sum = 0.0;
        for (const NoiseWave& wave : kWaves[axis])
        {
            sum += wave.amplitude * std::sin(kTwoPi * wave.frequency * frequencyGain * time + wave.phase);
        }
        offset[static_cast<glm::length_t>(axis)] = static_cast<float>(sum) * amplitudeGain;
    }
    return offset;
}

} // namespace Corvel
