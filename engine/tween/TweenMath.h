#pragma once

#include <glm/gtc/quaternion.hpp>

namespace Corvel
{

/// How a value tween combines and interpolates its type. Numbers and vectors interpolate
/// without clamping, so overshooting easings overshoot the value too.
template <class T> struct TweenMath
{
    static T Add(const T& a, const T& b) { return a + b; }
    /// The value at eased progress `e` of the loop, `increments` loops further on.
    static T At(const T& start, const T& end, float e, int increments)
    {
        return start + (end - start) * (e + static_cast<float>(increments));
    }
};

/// Rotations turn along the shorter arc (spherical interpolation); incremental loops restart.
template <> struct TweenMath<glm::quat>
{
    static glm::quat Add(const glm::quat& a, const glm::quat& b) { return a * b; }
    static glm::quat At(const glm::quat& start, const glm::quat& end, float e, int)
    {
        return glm::normalize(glm::slerp(start, end, e));
    }
};

} // namespace Corvel
