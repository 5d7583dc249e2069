#pragma once

#include <string>
#include <vector>

namespace Corvel
{

/// A language-and-region culture and how it writes numbers.
struct CultureInfo
{
    std::string name;        ///< "fr-FR"
    std::string englishName; ///< "French (France)"
    char decimalSeparator = '.';
    std::string groupSeparator = ",";
};

/// Queries about the device the game runs on. Tests may set the answers.
class Device
{
public:
    /// The English name of the system language ("French"), "English" when unknown.
    static std::string SystemLanguage();
    static void SetSystemLanguage(std::string englishName);

    /// The specific (language-and-region) cultures the game knows, in a fixed order.
    static const std::vector<CultureInfo>& SpecificCultures();

    /// True unless the device reports no internet reachability.
    static bool internetReachable();
    static void SetInternetReachable(bool reachable);

    /// Screen size in pixels (the window's drawable size; a phone-shaped default headless).
    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);
};

} // namespace Corvel
