#pragma once

#include <array>
#include <span>
#include <string_view>

namespace Corvel
{

/// Named screen shakes, from a light tremor to an explosion.
enum class ShakePreset
{
    Light = 0,
    Subtle = 1,
    Hard = 2,
    Explosion = 3,
};

inline std::span<const std::string_view> EnumNames(ShakePreset)
{
    static constexpr std::array<std::string_view, 4> kNames{"Light", "Subtle", "Hard", "Explosion"};
    return kNames;
}

} // namespace Corvel
