/*
 * Checks how numbers become text: the short form with a suffix, such as 1.23K, and the patterns
 * that control decimals and digit groups. Most cases pass a NumberFormat built from a named
 * culture, while the system-language case boots a game and lets its current culture decide. The
 * two routes treat surplus digits differently: the short form cuts them off, the patterns round.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Device.h"
#include "game/app/ApplicationManager.h"
#include "game/ui/NumberFormat.h"
#include "support/GameWorld.h"

namespace Corvel
{
namespace
{

// Finds a culture by exact name. A miss is recorded as a non-fatal failure, because a fatal gtest
// assertion cannot be used in a function that returns a value; the first culture is then returned
// so the caller still gets a valid reference, which needs a non-empty list.
const CultureInfo& Culture(const std::string& name)
{
    for (const CultureInfo& culture : Device::SpecificCultures())
    {
        if (culture.name == name)
        {
            return culture;
        }
    }
    ADD_FAILURE() << "no culture " << name;
    return Device::SpecificCultures().front();
}

// The value is 64 bits wide so that the table can end at the largest unsigned value,
// 18446744073709551615, shown as 18.4Qi.
struct NotationCase
{
    std::uint64_t value;
    const char* point; ///< with a point as decimal separator (en-US)
    const char* comma; ///< with a comma (fr-FR)
};

TEST(EngineeringNotationTest, ThreeSignificantDigitsTruncatedWithTheCultureSeparator)
{
    const NumberFormat english = NumberFormat::Of(Culture("en-US"));
    const NumberFormat french = NumberFormat::Of(Culture("fr-FR"));
    // Digits are cut, not rounded: 99999 is 99.999K and gives 99.9K, where rounding would give
    // 100K. Trailing zeros go as well, so 1200 is 1.2K, and 100500 has used its three digits on
    // the whole part and stays 100K.
    const NotationCase cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1K", "1K"},
        {1234, "1.23K", "1,23K"},
        {1200, "1.2K", "1,2K"},
        {12345, "12.3K", "12,3K"},
        {123456, "123K", "123K"},
        {99999, "99.9K", "99,9K"},
        {19999, "19.9K", "19,9K"},
        {100500, "100K", "100K"},
        {1000000, "1M", "1M"},
        {9876543, "9.87M", "9,87M"},
        {1234567890, "1.23B", "1,23B"},
        {1000000000000ull, "1T", "1T"},
        {1000000000000000ull, "1Qa", "1Qa"},
        {18446744073709551615ull, "18.4Qi", "18,4Qi"},
    };
    for (const NotationCase& c : cases)
    {
        EXPECT_EQ(ConvertToEngineeringNotation(c.value, 3, 3, english), c.point) << c.value;
        EXPECT_EQ(ConvertToEngineeringNotation(c.value, 3, 3, french), c.comma) << c.value;
    }
}

TEST(EngineeringNotationTest, SignificantAndDecimalCountsBoundWhatIsShown)
{
    const NumberFormat english;
    // Four significant digits keep four-digit values whole; one decimal at most cuts the fraction.
    EXPECT_EQ(ConvertToEngineeringNotation(1234, 4, 3, english), "1234");
    EXPECT_EQ(ConvertToEngineeringNotation(12345, 4, 3, english), "12.34K");
    // The tighter limit wins: four significant digits would allow 12.34K, but one decimal leaves
    // 12.3K.
    EXPECT_EQ(ConvertToEngineeringNotation(12345, 4, 1, english), "12.3K");
    EXPECT_EQ(ConvertToEngineeringNotation(1234, 1, 3, english), "1K");
    EXPECT_EQ(ConvertToEngineeringNotation(123456, 2, 3, english), "123K") << "the whole group stays";
}

TEST(EngineeringNotationTest, TheShortFormFollowsTheSystemLanguage)
{
    // A French device: the booted application picks fr-FR, which writes a comma.
    Device::SetSystemLanguage("French");
    {
        // The culture is picked while the game boots, so the language is set first, and the inner
        // scope ends the French world before the English one starts.
        Testing::GameWorld game;
        EXPECT_EQ(ApplicationManager::currentCulture().name, "fr-FR");
        // Without a format argument the current culture supplies the separator.
        EXPECT_EQ(ConvertToEngineeringNotation(1234, 3, 3), "1,23K");
        EXPECT_EQ(ConvertToEngineeringNotation(999, 3, 3), "999");
    }
    Device::SetSystemLanguage("English");
    Testing::GameWorld game;
    EXPECT_EQ(ConvertToEngineeringNotation(1234, 3, 3), "1.23K");
}

TEST(NumberFormatTest, PatternsOfTheDataWriteDecimalsAndGroups)
{
    const NumberFormat english = NumberFormat::Of(Culture("en-US"));
    const NumberFormat german = NumberFormat::Of(Culture("de-DE"));
    const NumberFormat french = NumberFormat::Of(Culture("fr-FR"));
    EXPECT_EQ(english.FormatPattern(1234.4, "0"), "1234");
    // Halves round away from zero here, unlike the cutting in the short form.
    EXPECT_EQ(english.FormatPattern(1234.5, "0"), "1235");
    EXPECT_EQ(english.FormatPattern(3.14159, "0.00"), "3.14");
    EXPECT_EQ(german.FormatPattern(3.14159, "0.00"), "3,14");
    // The double nearest 2.05 lies slightly below it, about 2.0499999999999998, so rounding the
    // exact binary value would give 2.0. The expected 2.1 needs rounding on the decimal digits.
    EXPECT_EQ(english.FormatPattern(2.05, "0.0"), "2.1");
    EXPECT_EQ(english.FormatPattern(0.5, "0.000"), "0.500");
    EXPECT_EQ(english.FormatPattern(1234567.0, "#,##0"), "1,234,567");
    EXPECT_EQ(german.FormatPattern(1234567.0, "#,##0"), "1.234.567");
    EXPECT_EQ(french.FormatPattern(1234567.25, "#,##0.00"), "1 234 567,25");
    EXPECT_EQ(english.FormatPattern(-12.0, "0"), "-12");
    // Optional places stay empty, so a value below one thousand gets no separator.
    EXPECT_EQ(english.FormatPattern(999.0, "#,##0"), "999");
    EXPECT_EQ(english.FormatInteger(1000, true), "1,000");
}

} // namespace
} // namespace Corvel
