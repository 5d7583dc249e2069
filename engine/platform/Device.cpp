/*
 * Answers device queries mostly from values held in the process. Reachability and screen size
 * report what was last set, or their defaults, and the cultures come from a fixed table. Only the
 * language is asked of SDL, and a name given to SetSystemLanguage takes precedence over that
 * answer.
 */
#include "engine/platform/Device.h"

#include <SDL.h>

#include <optional>

namespace Corvel
{

namespace
{
// The optional tells "not set" from "set to an empty name"; an empty name that was set is returned
// as it is.
std::optional<std::string>& LanguageOverride()
{
    static std::optional<std::string> language;
    return language;
}
bool g_reachable = true;
int g_width = 1080;
int g_height = 1920;

// Matches the whole code, case included: "pt" is found, "pt-BR" is not. Null means unknown, which
// lets the caller keep its own default. The names are literals, so the pointer stays valid after
// the call.
const char* EnglishNameOf(const std::string& code)
{
    static const struct
    {
        const char* code;
        const char* name;
    } kLanguages[] = {
        {"en", "English"},    {"fr", "French"},   {"de", "German"},  {"es", "Spanish"},   {"it", "Italian"},
        {"pt", "Portuguese"}, {"nl", "Dutch"},    {"sv", "Swedish"}, {"pl", "Polish"},    {"tr", "Turkish"},
        {"ru", "Russian"},    {"ja", "Japanese"}, {"ko", "Korean"},  {"zh", "Chinese"},   {"ar", "Arabic"},
        {"hi", "Hindi"},      {"da", "Danish"},   {"fi", "Finnish"}, {"nb", "Norwegian"}, {"cs", "Czech"},
    };
    for (const auto& language : kLanguages)
    {
        if (code == language.code)
        {
            return language.name;
        }
    }
    return nullptr;
}
} // namespace

std::string Device::SystemLanguage()
{
    if (LanguageOverride())
    {
        return *LanguageOverride();
    }
    std::string result = "English";
    if (SDL_Locale* locales = SDL_GetPreferredLocales())
    {
        // SDL ends the array with an entry whose language is null, so this also covers an empty
        // list. Only the first preference counts: with "el" before "fr" the result stays
        // "English", because "el" is not in the table.
        if (locales[0].language != nullptr)
        {
            if (const char* name = EnglishNameOf(locales[0].language))
            {
                result = name;
            }
        }
        // SDL returns the list as a single allocation, so one call frees the entries and their
        // strings too.
        SDL_free(locales);
    }
    return result;
}

void Device::SetSystemLanguage(std::string englishName)
{
    LanguageOverride() = std::move(englishName);
}

const std::vector<CultureInfo>& Device::SpecificCultures()
{
    // Built on the first call and kept, so the returned reference stays valid. The last two
    // columns are the decimal and the group separator: 1234.5 is written "1.234,5" for de-DE and
    // "1,234.5" for en-US.
    static const std::vector<CultureInfo> cultures = {
        {"ar-SA", "Arabic (Saudi Arabia)", '.', ","},
        {"cs-CZ", "Czech (Czechia)", ',', " "},
        {"da-DK", "Danish (Denmark)", ',', "."},
        {"de-DE", "German (Germany)", ',', "."},
        {"en-US", "English (United States)", '.', ","},
        {"en-GB", "English (United Kingdom)", '.', ","},
        {"es-ES", "Spanish (Spain)", ',', "."},
        {"fi-FI", "Finnish (Finland)", ',', " "},
        {"fr-FR", "French (France)", ',', " "},
        {"hi-IN", "Hindi (India)", '.', ","},
        {"it-IT", "Italian (Italy)", ',', "."},
        {"ja-JP", "Japanese (Japan)", '.', ","},
        {"ko-KR", "Korean (Korea)", '.', ","},
        {"nb-NO", "Norwegian Bokmal (Norway)", ',', " "},
        {"nl-NL", "Dutch (Netherlands)", ',', "."},
        {"pl-PL", "Polish (Poland)", ',', " "},
        {"pt-BR", "Portuguese (Brazil)", ',', "."},
        {"ru-RU", "Russian (Russia)", ',', " "},
        {"sv-SE", "Swedish (Sweden)", ',', " "},
        {"tr-TR", "Turkish (Turkey)", ',', "."},
        {"zh-CN", "Chinese (Simplified, China)", '.', ","},
    };
    return cultures;
}

bool Device::internetReachable()
{
    return g_reachable;
}

void Device::SetInternetReachable(bool reachable)
{
    g_reachable = reachable;
}

int Device::screenWidth()
{
    return g_width;
}

int Device::screenHeight()
{
    return g_height;
}

void Device::SetScreenSize(int width, int height)
{
    g_width = width;
    g_height = height;
}

} // namespace Corvel
