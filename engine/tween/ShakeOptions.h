#pragma once

#include <cstdint>
#include <functional>

namespace Corvel
{

/// Tuning of a shake tween (TweenManager::Shake).
struct ShakeOptions
{
    /// Direction changes per second.
    float vibrato = 10.0f;
    /// Degrees (0..180) by which each new direction may stray from the opposite of the last one.
    float randomness = 90.0f;
    /// Offsets shrink towards zero over the shake; otherwise they keep full strength.
    bool fadeOut = true;
    /// Keep the directions in the x-y plane.
    bool ignoreZAxis = true;
    /// Seeds the directions; 0 takes a seed from the manager's generator (TweenManager::SetRandomSeed).
    std::uint32_t seed = 0;
    /// Replaces the seeded generator when set: returns uniform numbers in [0, 1).
    std::function<float()> random;
};

} // namespace Corvel
