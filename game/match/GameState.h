/*
 * Lists the states of a match and gives each a printable name, found by its numeric value.
 */
#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

enum class GameState
{
    None = 0,
    InMenu = 1,
    InShop = 2,
    InGame = 3,
    InFinisher = 4,
    EndGame = 5,
};

inline std::span<const std::string_view> EnumNames(GameState)
{
    // Entry i names value i, so InGame (3) reads the fourth entry; keep both lists in step.
    static constexpr std::string_view kNames[] = {"None",   "InMenu",     "InShop",
                                                  "InGame", "InFinisher", "EndGame"};
    return kNames;
}

inline std::string_view ToString(GameState state)
{
    return EnumNames(state)[static_cast<std::size_t>(state)];
}

} // namespace Corvel
