#pragma once

#include <span>
#include <string_view>

namespace Corvel
{

/// The mixer group a sound plays through; each has its own volume under "Master".
enum class AudioGroup
{
    Sfx,
    Music,
};

inline std::span<const std::string_view> EnumNames(AudioGroup)
{
    static constexpr std::string_view names[] = {"Sfx", "Music"};
    return names;
}

/// The mixer parameter of the group: "Sfx" or "Music".
inline std::string_view MixerParameter(AudioGroup group)
{
    return EnumNames(group)[static_cast<std::size_t>(group)];
}

} // namespace Corvel
