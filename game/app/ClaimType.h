#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// How a skin is obtained: Shop items make the pool of the coin-paid random unlock and of random
/// rewards, RV items are unlocked one by one with a rewarded video; Tournament and Mission items
/// are never unlocked by the game (the shop shows them locked, under their own covers).
enum class ClaimType
{
    Shop = 0,
    RV = 1,
    Tournament = 2,
    Mission = 3,
};

inline std::span<const std::string_view> EnumNames(ClaimType)
{
    static constexpr std::string_view names[] = {"Shop", "RV", "Tournament", "Mission"};
    return names;
}

} // namespace Corvel
