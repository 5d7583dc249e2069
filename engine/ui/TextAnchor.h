#pragma once

#include <span>
#include <string_view>

#include <glm/vec2.hpp>

namespace Corvel::UI
{

/// Where content sits in its rectangle (text lines, layout children).
enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

inline std::span<const std::string_view> EnumNames(TextAnchor)
{
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
    return names;
}

/// The anchor as fractions of the rectangle: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline glm::vec2 AnchorFraction(TextAnchor anchor)
{
    const int index = static_cast<int>(anchor);
    return glm::vec2(static_cast<float>(index % 3) * 0.5f, 1.0f - static_cast<float>(index / 3) * 0.5f);
}

} // namespace Corvel::UI
