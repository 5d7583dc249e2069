#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// How the shop preview shows the items of a category.
enum class UnlockableContentInstantiationType
{
    ON_CHARACTER = 0,
    FREE_ITEM = 1,
    FX = 2,
};

inline std::span<const std::string_view> EnumNames(UnlockableContentInstantiationType)
{
    static constexpr std::string_view names[] = {"ON_CHARACTER", "FREE_ITEM", "FX"};
    return names;
}

} // namespace Corvel
