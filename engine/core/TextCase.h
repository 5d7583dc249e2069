#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace Corvel
{

/// ASCII letters in capitals, whatever the culture (names on banners, plates and ranks).
inline std::string UpperInvariant(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace Corvel
