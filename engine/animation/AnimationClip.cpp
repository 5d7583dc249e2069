/*
 * Turns keyed tracks into curves and samples them by track index. Reading a clip through Fields
 * ends in Prepare, which builds one curve per track in the same order, so an index into tracks
 * also selects the curve. Sample uses only those curves, while duration looks at the keys and
 * events directly.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Corvel
{

namespace
{
// A name's position is its enumerator's value, so this list and AnimatedProperty must keep the
// same order.
constexpr std::array<std::string_view, 10> kPropertyNames{
    "localPosition.x",    "localPosition.y", "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
    "localEulerAngles.z", "localScale.x",    "localScale.y",    "localScale.z",       "localScale",
};
constexpr std::array<std::string_view, 3> kInterpolationNames{"Smooth", "Linear", "Constant"};

/// Automatic tangents: the slope through the neighbours, flat at both ends and where the keys
/// turn (so a curve never overshoots the values the designer keyed).
float AutoTangent(const std::vector<glm::vec2>& keys, std::size_t i)
{
    if (i == 0 || i + 1 >= keys.size())
    {
        return 0.0f;
    }
    const glm::vec2 previous = keys[i - 1];
    const glm::vec2 next = keys[i + 1];
    const float here = keys[i].y;
    // The product is positive only when the values keep rising or keep falling through this key.
    // For 0, 1, 0.5 it is 1 * -0.5, so the peak gets a flat tangent.
    if ((here - previous.y) * (next.y - here) <= 0.0f)
    {
        return 0.0f;
    }
    // Keys (0, 0), (1, 1), (2, 4) give the middle one a slope of 4 / 2 = 2. Neighbours at the same
    // time give 0 instead of a division by zero.
    const float span = next.x - previous.x;
    return span > 0.0f ? (next.y - previous.y) / span : 0.0f;
}

AnimationCurve BuildCurve(const AnimationTrack& track)
{
    // Sorts a copy, so the track keeps its keys as written. The stable sort leaves keys with equal
    // times in their written order.
    std::vector<glm::vec2> keys = track.keys;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    std::vector<Keyframe> frames;
    frames.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        Keyframe frame{keys[i].x, keys[i].y, 0.0f, 0.0f};
        switch (track.interpolation)
        {
        case KeyInterpolation::Smooth:
            frame.inTangent = frame.outTangent = AutoTangent(keys, i);
            break;
        case KeyInterpolation::Linear:
        {
            const auto slope = [&](std::size_t a, std::size_t b)
            {
                const float dt = keys[b].x - keys[a].x;
                return dt > 0.0f ? (keys[b].y - keys[a].y) / dt : 0.0f;
            };
            // Both ends of a segment get its own slope, which makes it straight: (0, 0) to (0.5,
            // 0.3) gives 0.6 on each side.
            frame.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
            frame.outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0.0f;
            break;
        }
        case KeyInterpolation::Constant:
            // An infinite tangent marks a step instead of a slope.
            frame.inTangent = frame.outTangent = std::numeric_limits<float>::infinity();
            break;
        }
        frames.push_back(frame);
    }
    return AnimationCurve(std::move(frames));
}
} // namespace

std::span<const std::string_view> EnumNames(AnimatedProperty)
{
    return kPropertyNames;
}

std::span<const std::string_view> EnumNames(KeyInterpolation)
{
    return kInterpolationNames;
}

void AnimationTrack::Fields(FieldVisitor& v)
{
    v("path", path);
    v("property", property);
    v("interpolation", interpolation);
    v("keys", keys);
}

void AnimationClipEvent::Fields(FieldVisitor& v)
{
    v("time", time);
    v("function", function);
    v("int", intParameter);
}

void AnimationClip::Fields(FieldVisitor& v)
{
    v("name", name);
    v("length", length);
    v("tracks", tracks);
    v("events", events);
    // Curves are not among the stored fields, so they are rebuilt once the tracks have been read.
    if (v.reading())
    {
        Prepare();
    }
}

void AnimationClip::Prepare()
{
    m_curves.clear();
    m_curves.reserve(tracks.size());
    for (const AnimationTrack& track : tracks)
    {
        m_curves.push_back(BuildCurve(track));
    }
}

float AnimationClip::duration() const
{
    // A positive length wins even over later keys: length 1 with a key at 1.5 gives 1. Otherwise
    // the latest key or event decides, and an empty clip lasts 0 s.
    if (length > 0.0f)
    {
        return length;
    }
    float last = 0.0f;
    for (const AnimationTrack& track : tracks)
    {
        for (const glm::vec2& key : track.keys)
        {
            last = std::max(last, key.x);
        }
    }
    for (const AnimationClipEvent& event : events)
    {
        last = std::max(last, event.time);
    }
    return last;
}

float AnimationClip::Sample(std::size_t index, float time) const
{
    // Also covers a clip whose curves have not been built yet: it yields 0.
    if (index >= m_curves.size())
    {
        return 0.0f;
    }
    return m_curves[index].Evaluate(time);
}

} // namespace Corvel
