#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Corvel::UI
{

/// UTF-8 helpers for text the player types and the labels draw. Broken sequences read as
/// U+FFFD one byte at a time, so no input can stall a decoder.
struct Utf8
{
    static std::vector<char32_t> Decode(std::string_view text);
    static void Append(std::string& out, char32_t codePoint);
    /// Code points in the text.
    static std::size_t Length(std::string_view text);
    /// The first `count` code points.
    static std::string Truncate(std::string_view text, std::size_t count);
    /// Drops the last code point (all of its bytes); nothing for an empty text.
    static void PopBack(std::string& text);
};

} // namespace Corvel::UI
