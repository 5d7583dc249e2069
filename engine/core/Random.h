#pragma once

#include <cstdint>

namespace Corvel
{

/// The game's seedable random source. Results depend only on the seed, on every platform
/// (a xoshiro128** generator with our own range mapping, not the standard distributions).
class Random
{
public:
    explicit Random(std::uint32_t seed = 0x5eed1234u) { InitState(seed); }

    void InitState(std::uint32_t seed);
    std::uint32_t NextUInt();
    /// A whole number in [min, max); min when max <= min.
    int Range(int min, int max);
    /// A number in [min, max], both ends included.
    float Range(float min, float max);
    /// A number in [0, 1].
    float value();

    /// The shared generator the game draws from; `--seed` seeds it.
    static Random& Shared();
    static void SeedShared(std::uint32_t seed) { Shared().InitState(seed); }

private:
    std::uint32_t m_state[4] = {};
};

} // namespace Corvel
