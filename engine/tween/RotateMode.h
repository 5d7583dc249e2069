#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// How a tween of Euler angles (degrees) reaches its end angles.
enum class RotateMode
{
    /// Each angle takes the shorter way round (at most 180 degrees).
    Fast,
    /// Angles are interpolated as plain numbers, so a rotation may turn beyond 360 degrees.
    FastBeyond360,
};

inline std::span<const std::string_view> EnumNames(RotateMode)
{
    static constexpr std::string_view names[] = {"Fast", "FastBeyond360"};
    return names;
}

} // namespace Corvel
