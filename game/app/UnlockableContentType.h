#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// A skin category. Its value is also the category's position in a theme's catalogue and in the
/// saved ownership list.
enum class UnlockableContentType
{
    CHARACTER = 0,
    DISC = 1,
};

inline std::span<const std::string_view> EnumNames(UnlockableContentType)
{
    static constexpr std::string_view names[] = {"CHARACTER", "DISC"};
    return names;
}

} // namespace Corvel
