/*
 * Evaluates a keyframed curve by finding the two keys around a time and blending their values and
 * tangents. The search needs m_keys sorted by time, so the constructor and Fields sort the list
 * and AddKey inserts in order.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Corvel
{

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys))
{
    Sort();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // Two keys at the same time get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

std::size_t AnimationCurve::AddKey(const Keyframe& key)
{
    // A key whose time is already present goes after the existing ones.
    const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    const auto inserted = m_keys.insert(at, key);
    return static_cast<std::size_t>(inserted - m_keys.begin());
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_keys.empty())
    {
        return 0.0f;
    }
    if (time <= m_keys.front().time)
    {
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time)
    {
        return m_keys.back().value;
    }
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    // With time strictly between the first and last key, next is neither the first key nor the
    // end, so both neighbours exist.
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    // An infinite tangent on either side of the segment makes it a step.
    if (dt <= 0.0f || !std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
    {
        return k0.value;
    }
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt. For
    // Linear(0, 0, 2, 4) at time 1, s is 0.5 and the terms are 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float AnimationCurve::startTime() const
{
    return m_keys.empty() ? 0.0f : m_keys.front().time;
}

float AnimationCurve::endTime() const
{
    return m_keys.empty() ? 0.0f : m_keys.back().time;
}

void AnimationCurve::Fields(FieldVisitor& v)
{
    v("keys", m_keys);
    if (v.reading())
    {
        Sort();
    }
}

void AnimationCurve::Sort()
{
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

} // namespace Corvel
