/*
 * Spreads a 32-bit seed over four state words, then advances that state with each NextUInt, from
 * which value() and both Range overloads draw. An extra or reordered draw therefore changes the
 * results that follow it.
 */
#include "engine/core/Random.h"

namespace Corvel
{

namespace
{
std::uint32_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
}

// k must lie in 1 to 31, since shifting by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}
} // namespace

void Random::InitState(std::uint32_t seed)
{
    std::uint64_t x = seed;
    for (auto& s : m_state)
    {
        s = SplitMix(x);
    }
    // An all-zero state would stay zero under the xors, shifts and rotations of NextUInt.
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0)
    {
        m_state[0] = 1;
    }
}

std::uint32_t Random::NextUInt()
{
    const std::uint32_t result = Rotl(m_state[1] * 5u, 7) * 9u;
    const std::uint32_t t = m_state[1] << 9;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 11);
    return result;
}

int Random::Range(int min, int max)
{
    if (max <= min)
    {
        return min;
    }
    // Widened first, as max - min can overflow int. For min 2 and max 5 the span is 3, and a draw
    // of 0x80000000 picks 1, giving 3.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift keeps the mapping uniform enough for game use and free of modulo bias patterns.
    const std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

float Random::value()
{
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max)
{
    return min + (max - min) * value();
}

Random& Random::Shared()
{
    static Random shared;
    return shared;
}

} // namespace Corvel
