#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// A target zone's rank; also its index into GameAssets.targetsInfo.
enum class TargetRank
{
    Excellent = 0,
    Great = 1,
    Good = 2,
};

inline std::span<const std::string_view> EnumNames(TargetRank)
{
    static constexpr std::string_view names[] = {"Excellent", "Great", "Good"};
    return names;
}

} // namespace Corvel
