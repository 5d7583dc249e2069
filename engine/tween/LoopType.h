#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// How a looping tween starts its next loop.
enum class LoopType
{
    /// Jump back to the start value.
    Restart,
    /// Play backwards, then forwards again (each direction counts as one loop).
    Yoyo,
    /// Continue from the end value, adding the change once more every loop.
    Incremental,
};

inline std::span<const std::string_view> EnumNames(LoopType)
{
    static constexpr std::string_view names[] = {"Restart", "Yoyo", "Incremental"};
    return names;
}

} // namespace Corvel
