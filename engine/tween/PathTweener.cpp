/*
 * Builds punch and shake paths as lists of offsets and segment durations, and plays such a path on
 * a value reached through a getter and a setter. The constructor turns the durations into running
 * end times, Startup records the start value, and ApplyProgress looks up the segment for the
 * current time and sets the start value plus an eased offset. Startup has to run before
 * ApplyProgress, since every offset is relative to m_start.
 */
#include "engine/tween/PathTweener.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace Corvel
{

namespace
{

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength)
{
    const float length = glm::length(v);
    return length > maxLength && length > 0.0f ? v * (maxLength / length) : v;
}

int SegmentCount(float vibrato, float duration)
{
    // The product is truncated, but there are never fewer than two segments, one out and one back:
    // 10 per second over 0.5 seconds gives 5, over 0.1 seconds gives 2.
    return std::max(2, static_cast<int>(vibrato * duration));
}

/// Scales segment lengths so they add up to `duration`.
void Normalise(std::vector<float>& durations, float duration)
{
    float sum = 0.0f;
    for (const float d : durations)
    {
        sum += d;
    }
    for (float& d : durations)
    {
        d = sum > 0.0f ? d * duration / sum : duration / static_cast<float>(durations.size());
    }
}

} // namespace

PathTweener::Path PathTweener::PunchPath(const glm::vec3& punch, float duration, int vibrato,
                                         float elasticity)
{
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = glm::length(punch);
    const int count = SegmentCount(static_cast<float>(vibrato), duration);
    // The strength drops by an equal step per segment: a punch of length 10 in 5 segments swings
    // with strengths 10, 8, 6 and 4, the 8 and the 4 scaled by elasticity, and then returns to
    // zero.
    const float decay = strength / static_cast<float>(count);
    Path path;
    path.offsets.resize(static_cast<std::size_t>(count), glm::vec3(0.0f));
    path.durations.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        // These are growing weights that Normalise scales to the total: 4 segments over 1 second
        // start as 0.25, 0.5, 0.75 and 1 and become 0.1, 0.2, 0.3 and 0.4.
        path.durations[at] = duration * static_cast<float>(i + 1) / static_cast<float>(count);
        // The last offset keeps the zero it got from resize, which brings the value back to its
        // start.
        if (i == count - 1)
        {
            break;
        }
        if (i == 0)
        {
            path.offsets[at] = punch;
        }
        else if (i % 2 != 0)
        {
            path.offsets[at] = -ClampMagnitude(punch, strength * elasticity);
        }
        else
        {
            path.offsets[at] = ClampMagnitude(punch, strength);
        }
        strength -= decay;
    }
    Normalise(path.durations, duration);
    return path;
}

PathTweener::Path PathTweener::ShakePath(const glm::vec3& strength, float duration,
                                         const ShakeOptions& options, const std::function<float()>& random)
{
    const auto range = [&](float lo, float hi) { return lo + (hi - lo) * random(); };
    const int count = SegmentCount(options.vibrato, duration);
    const float randomness = std::clamp(options.randomness, 0.0f, 180.0f);
    Path path;
    path.offsets.resize(static_cast<std::size_t>(count), glm::vec3(0.0f));
    path.durations.resize(static_cast<std::size_t>(count));
    float angle = range(0.0f, 360.0f);
    for (int i = 0; i < count; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        const float share = static_cast<float>(i + 1) / static_cast<float>(count);
        // Fading shakes slow down through growing weights, as in PunchPath; without fading the
        // segments are equally long.
        path.durations[at] = options.fadeOut ? duration * share : duration / static_cast<float>(count);
        if (i == count - 1)
        {
            break;
        }
        if (i > 0)
        {
            // Roughly the opposite way each time, so the shake stays around the start value.
            angle = angle - 180.0f + range(-randomness, randomness);
        }
        const float radians = glm::radians(angle);
        glm::vec3 direction{std::cos(radians), std::sin(radians), 0.0f};
        if (!options.ignoreZAxis)
        {
            const float yaw = glm::radians(range(-randomness, randomness));
            // Turns the direction about the Y axis by up to the randomness angle, keeping its
            // length at 1. With randomness 0 the shake stays in the XY plane.
            direction = glm::vec3(direction.x * std::cos(yaw), direction.y, -direction.x * std::sin(yaw));
        }
        // With 5 segments the fade factors are 1, 0.8, 0.6 and 0.4 before the final zero offset.
        const float fade = options.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        path.offsets[at] = direction * strength * fade;
    }
    Normalise(path.durations, duration);
    return path;
}

float PathTweener::PathDuration(const Path& path)
{
    float sum = 0.0f;
    for (const float d : path.durations)
    {
        sum += d;
    }
    return sum;
}

PathTweener::PathTweener(Getter getter, Setter setter, Path path)
    : TweenCore(PathDuration(path)), m_getter(std::move(getter)), m_setter(std::move(setter)),
      m_path(std::move(path))
{
    float end = 0.0f;
    for (const float d : m_path.durations)
    {
        end += d;
        m_segmentEnds.push_back(end);
    }
}

void PathTweener::Startup()
{
    m_start = m_getter();
}

void PathTweener::ApplyProgress(float t01, int)
{
    if (m_path.offsets.empty())
    {
        m_setter(m_start);
        return;
    }
    if (t01 >= 1.0f)
    {
        // Land exactly on the last offset whatever the easing's rounding.
        m_setter(m_start + m_path.offsets.back());
        return;
    }
    const float time = t01 * CycleDuration();
    // Finds the first segment that ends at or after time, so a time exactly on a boundary is the
    // finished end of the earlier segment. With ends 0.1, 0.3, 0.6 and 1, time 0.45 falls in
    // segment 2 with local progress 0.5.
    const auto found = std::lower_bound(m_segmentEnds.begin(), m_segmentEnds.end(), time);
    const auto segment =
        std::min(static_cast<std::size_t>(found - m_segmentEnds.begin()), m_segmentEnds.size() - 1);
    const float segmentStart = segment == 0 ? 0.0f : m_segmentEnds[segment - 1];
    const float segmentLength = m_path.durations[segment];
    // A segment of zero length counts as finished, which avoids dividing by zero.
    const float local =
        segmentLength > 0.0f ? std::clamp((time - segmentStart) / segmentLength, 0.0f, 1.0f) : 1.0f;
    const glm::vec3 from = segment == 0 ? glm::vec3(0.0f) : m_path.offsets[segment - 1];
    const glm::vec3& to = m_path.offsets[segment];
    m_setter(m_start + from + (to - from) * Eased(local));
}

} // namespace Corvel
