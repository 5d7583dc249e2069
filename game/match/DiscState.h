#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace Corvel
{

/// Where a thrown disc is in its life. The order of the numbers matters: "Shot or later"
/// compares against them.
enum class DiscState
{
    None = 0,               ///< spawned, not yet aimed (also after a cancelled drag)
    Aiming = 1,             ///< the player is dragging
    Shot = 2,               ///< launched and in play
    Out = 3,                ///< fell below the board
    Dead = 4,               ///< shrinks away and is deactivated
    Scored = 5,             ///< scored by a re-scoring (possibly with 0 points)
    Invalid = 6,            ///< hit a forbidden wall or crossed the back line; final, greyed out
    TemporarilyInvalid = 7, ///< inside a dead zone; greyed out until it leaves
};

inline std::span<const std::string_view> EnumNames(DiscState)
{
    static constexpr std::string_view kNames[] = {"None", "Aiming", "Shot",    "Out",
                                                  "Dead", "Scored", "Invalid", "TemporarilyInvalid"};
    return kNames;
}

inline std::string_view ToString(DiscState state)
{
    return EnumNames(state)[static_cast<std::size_t>(state)];
}

} // namespace Corvel
