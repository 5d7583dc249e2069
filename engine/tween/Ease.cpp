/*
 * Turns linear progress t into eased progress through one closed-form formula per easing, and
 * supplies the matching table of names. EaseEvaluate picks the formula with a switch; the bounce
 * and elastic cases lean on small helpers that the In, Out and InOut variants share. Nothing is
 * stored between calls, so the result depends on the arguments alone. Both t and the amplitude are
 * by-value copies that the cases freely overwrite as scratch variables.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Corvel
{

namespace
{

// Indexed by the numeric value of Ease, so the order must match the enum exactly.
constexpr std::string_view kEaseNames[] = {
    "Unset",     "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",
    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",
    "InQuint",   "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",
    "OutCirc",   "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",
    "InOutBack", "InBounce",  "OutBounce",  "InOutBounce",
};
// Catches a missing or extra name, but not two swapped ones; it also relies on InOutBounce staying
// the last enumerator.
static_assert(std::size(kEaseNames) == static_cast<std::size_t>(Ease::InOutBounce) + 1);

constexpr float kPi = glm::pi<float>();
constexpr float kTwoPi = 2.0f * glm::pi<float>();

float BounceOut(float t)
{
    if (t < 1.0f / 2.75f)
    {
        return 7.5625f * t * t;
    }
    if (t < 2.0f / 2.75f)
    {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f)
    {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float BounceIn(float t)
{
    return 1.0f - BounceOut(1.0f - t);
}

/// Phase shift of the elastic sine so the curve starts at 0 for the given amplitude.
float ElasticShift(float& amplitude, float period)
{
    // The arcsine below has no real result for amplitudes under 1. The amplitude is raised through
    // the reference because the caller multiplies by it afterwards; a quarter period is what the
    // general formula gives at exactly 1.
    if (amplitude < 1.0f)
    {
        amplitude = 1.0f;
        return period / 4.0f;
    }
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

} // namespace

std::span<const std::string_view> EnumNames(Ease)
{
    return kEaseNames;
}

float EaseEvaluate(Ease ease, float t, float a, float period)
{
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
        return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
        return t * t;
    // Has to stay grouped with the easing named by kDefaultEase.
    case Ease::Unset:
    case Ease::OutQuad:
        return -t * (t - 2.0f);
    case Ease::InOutQuad:
        if (t < 0.5f)
        {
            return 2.0f * t * t;
        }
        // Maps the second half back to 0..1; both halves give 0.5 at the midpoint.
        t = 2.0f * t - 1.0f;
        return -0.5f * (t * (t - 2.0f) - 1.0f);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        t -= 1.0f;
        return t * t * t + 1.0f;
    case Ease::InOutCubic:
        t *= 2.0f;
        if (t < 1.0f)
        {
            return 0.5f * t * t * t;
        }
        // Shifts 1..2 to -1..0, so the curve arrives flat at 1: t = 0.75 becomes -0.5 and yields
        // 0.9375.
        t -= 2.0f;
        return 0.5f * (t * t * t + 2.0f);
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        t -= 1.0f;
        // An even power loses the sign of t - 1, hence the negation that the cubic and quintic
        // forms don't need.
        return -(t * t * t * t - 1.0f);
    case Ease::InOutQuart:
        t *= 2.0f;
        if (t < 1.0f)
        {
            return 0.5f * t * t * t * t;
        }
        t -= 2.0f;
        return -0.5f * (t * t * t * t - 2.0f);
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        t -= 1.0f;
        return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
        t *= 2.0f;
        if (t < 1.0f)
        {
            return 0.5f * t * t * t * t * t;
        }
        t -= 2.0f;
        return 0.5f * (t * t * t * t * t + 2.0f);
    case Ease::InExpo:
        // The power is still about 0.001 at t = 0, so the exact start needs its own case.
        return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f)
        {
            return 0.0f;
        }
        if (t >= 1.0f)
        {
            return 1.0f;
        }
        t *= 2.0f;
        if (t < 1.0f)
        {
            return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
        }
        return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
    case Ease::InCirc:
        // Needs t within -1..1, otherwise the root is NaN.
        return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc:
        t -= 1.0f;
        return std::sqrt(1.0f - t * t);
    case Ease::InOutCirc:
        t *= 2.0f;
        if (t < 1.0f)
        {
            return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
        }
        t -= 2.0f;
        return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    case Ease::InElastic:
    {
        if (t <= 0.0f)
        {
            return 0.0f;
        }
        if (t >= 1.0f)
        {
            return 1.0f;
        }
        const float p = period > 0.0f ? period : 0.3f;
        // Must run before a is used, since it may raise it.
        const float s = ElasticShift(a, p);
        t -= 1.0f;
        return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
    }
    case Ease::OutElastic:
    {
        if (t <= 0.0f)
        {
            return 0.0f;
        }
        if (t >= 1.0f)
        {
            return 1.0f;
        }
        const float p = period > 0.0f ? period : 0.3f;
        const float s = ElasticShift(a, p);
        return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
    }
    case Ease::InOutElastic:
    {
        if (t <= 0.0f)
        {
            return 0.0f;
        }
        if (t >= 1.0f)
        {
            return 1.0f;
        }
        const float p = period > 0.0f ? period : 0.45f;
        const float s = ElasticShift(a, p);
        // Spans -1..1 with the midpoint at 0, where both branches give 0.5.
        t = 2.0f * t - 1.0f;
        if (t < 0.0f)
        {
            return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
        }
        return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
    }
    case Ease::InBack:
        // Negative while t is below a / (a + 1), which makes the pull-back; a = 0 leaves a plain
        // cubic.
        return t * t * ((a + 1.0f) * t - a);
    case Ease::OutBack:
        t -= 1.0f;
        return t * t * ((a + 1.0f) * t + a) + 1.0f;
    case Ease::InOutBack:
        // Each half is drawn at half height, so the larger factor keeps the default overshoot near
        // the 10% of InBack.
        a *= 1.525f;
        t *= 2.0f;
        if (t < 1.0f)
        {
            return 0.5f * (t * t * ((a + 1.0f) * t - a));
        }
        t -= 2.0f;
        return 0.5f * (t * t * ((a + 1.0f) * t + a) + 2.0f);
    case Ease::InBounce:
        return BounceIn(t);
    case Ease::OutBounce:
        return BounceOut(t);
    case Ease::InOutBounce:
        return t < 0.5f ? BounceIn(2.0f * t) * 0.5f : BounceOut(2.0f * t - 1.0f) * 0.5f + 0.5f;
    }
    // Reached only by values outside the enum, which behave as Linear.
    return t;
}

} // namespace Corvel
