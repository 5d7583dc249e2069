#pragma once

#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// One key of a designer curve. Tangents are slopes (value per unit of time); an infinite
/// tangent holds the key's value until the next key (a step).
struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    void Fields(FieldVisitor& v)
    {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

/// A designer-made curve: cubic Hermite segments between keys sorted by time, clamped to the
/// first and last key's values outside their range. Used as an easing (tweens scale their
/// progress to the last key's time) and sampled directly by components.
/// Stored as {"keys": [{"time", "value", "inTangent", "outTangent"}, ...]}.
class AnimationCurve
{
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat tangents at both ends: an S-shaped ease from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// Inserts a key keeping the order; returns its index.
    std::size_t AddKey(const Keyframe& key);
    /// The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return m_keys; }
    bool empty() const { return m_keys.empty(); }
    /// Time of the first and last key (0 without keys).
    float startTime() const;
    float endTime() const;

    void Fields(FieldVisitor& v);

private:
    void Sort();

    std::vector<Keyframe> m_keys;
};

} // namespace Corvel
