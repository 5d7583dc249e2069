/*
 * Converts between UTF-8 bytes and code points, and counts, cuts and shortens text by code point.
 * Decoding, counting and truncating all step through the same decoder, so they agree on where each
 * code point ends, broken bytes included. Appending and removing the last code point work on the
 * bytes directly.
 */
#include "engine/ui/Utf8.h"

namespace Corvel::UI
{

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

/// Decodes one code point at `i`, moving `i` past it.
char32_t Next(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80)
    {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        cp = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        cp = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        cp = lead & 0x07;
    }
    else
    {
        ++i;
        return kReplacement;
    }
    // `i + extra` is the index of the sequence's last byte. E2 82 at the end of a text gives 0 + 2
    // >= 2, so E2 becomes one replacement and 82 another.
    if (i + static_cast<std::size_t>(extra) >= text.size())
    {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k)
    {
        const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80)
        {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}
} // namespace

std::vector<char32_t> Utf8::Decode(std::string_view text)
{
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size())
    {
        out.push_back(Next(text, i));
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t Utf8::Length(std::string_view text)
{
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size())
    {
        Next(text, i);
        ++count;
    }
    return count;
}

std::string Utf8::Truncate(std::string_view text, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n)
    {
        Next(text, i);
    }
    // The bytes are copied as they were, so broken ones are not rewritten as U+FFFD. A `count`
    // past the end returns the whole text.
    return std::string(text.substr(0, i));
}

void Utf8::PopBack(std::string& text)
{
    if (text.empty())
    {
        return;
    }
    // Continuation bytes (10xxxxxx) belong to the lead byte before them.
    std::size_t i = text.size() - 1;
    int stepped = 0;
    // Three steps at most, because a sequence has no more than three continuation bytes.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && stepped < 3)
    {
        --i;
        ++stepped;
    }
    text.erase(i);
}

} // namespace Corvel::UI
