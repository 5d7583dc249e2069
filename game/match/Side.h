#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// The owner of a disc. Player = 0 is also the index of the player's entry wherever the match
/// keeps one entry per side.
enum class Side
{
    Player = 0,
    Enemy = 1,
};

inline std::span<const std::string_view> EnumNames(Side)
{
    static constexpr std::string_view kNames[] = {"Player", "Enemy"};
    return kNames;
}

} // namespace Corvel
