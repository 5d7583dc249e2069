/*
 * Writes numbers as text by working on their decimal digits, with the separators supplied by a
 * NumberFormat. The engineering notation cuts the digit string into a head and a fraction and lets
 * FormatDecimal join them, so it truncates, while FormatPattern rounds a floating-point value
 * first.
 */
#include "game/ui/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/platform/Device.h"
#include "game/app/ApplicationManager.h"

namespace Corvel
{

namespace
{
constexpr std::array<std::string_view, 14> kSuffixes = {"",   "K",  "M",  "B",  "T",  "Qa", "Qi",
                                                        "Sx", "Sp", "Oc", "No", "Dc", "Un", "Du"};

std::string Grouped(std::string_view digits, std::string_view separator)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        // A separator goes in wherever the count of digits left is a multiple of three: for
        // "12345" that is at i = 2, giving "12,345". The test i > 0 keeps "123" from starting with
        // one.
        if (i > 0 && (n - i) % 3 == 0)
        {
            out += separator;
        }
        out += digits[i];
    }
    return out;
}
} // namespace

NumberFormat NumberFormat::Of(const CultureInfo& culture)
{
    return NumberFormat{culture.decimalSeparator, culture.groupSeparator};
}

NumberFormat NumberFormat::Current()
{
    return Of(ApplicationManager::currentCulture());
}

std::string NumberFormat::FormatInteger(std::uint64_t value, bool grouped) const
{
    const std::string digits = std::to_string(value);
    return grouped ? Grouped(digits, groupSeparator) : digits;
}

std::string NumberFormat::FormatDecimal(std::string_view integerDigits, std::string_view fractionDigits) const
{
    // The last integer digit is kept even if it is zero, so "000" gives "0" and "007" with "50"
    // gives "7.5".
    while (integerDigits.size() > 1 && integerDigits.front() == '0')
    {
        integerDigits.remove_prefix(1);
    }
    while (!fractionDigits.empty() && fractionDigits.back() == '0')
    {
        fractionDigits.remove_suffix(1);
    }
    std::string out(integerDigits.empty() ? std::string_view("0") : integerDigits);
    if (!fractionDigits.empty())
    {
        out += decimalSeparator;
        out += fractionDigits;
    }
    return out;
}

std::string NumberFormat::FormatPattern(double value, std::string_view pattern) const
{
    const bool grouped = pattern.find(',') != std::string_view::npos;
    const std::size_t point = pattern.find('.');
    // Only zeros after the point count as decimals: "0.00" gives 2, and a pattern with no point
    // gives 0.
    const int decimals = point == std::string_view::npos
                             ? 0
                             : static_cast<int>(std::count(
                                   pattern.begin() + static_cast<std::ptrdiff_t>(point), pattern.end(), '0'));
    const bool negative = value < 0.0;
    const double scale = std::pow(10.0, decimals);
    // Rounding happens before the split, so a carry reaches the whole part: 1.996 with two
    // decimals becomes 200, then whole 2 and fraction 0, written "2.00".
    const auto scaled = static_cast<std::uint64_t>(std::llround(std::fabs(value) * scale));
    const auto whole = static_cast<std::uint64_t>(static_cast<double>(scaled) / scale);
    // A negative value that rounds to zero loses its sign: -0.001 with two decimals gives "0.00".
    std::string out = negative && scaled != 0 ? "-" : "";
    out += FormatInteger(whole, grouped);
    if (decimals > 0)
    {
        std::string fraction = std::to_string(scaled - whole * static_cast<std::uint64_t>(scale));
        // Restores leading zeros lost in the conversion: 1.05 scales to 105, leaving 5, which is
        // padded to "05".
        fraction.insert(
            0, static_cast<std::size_t>(decimals) - std::min<std::size_t>(fraction.size(), decimals), '0');
        out += decimalSeparator;
        out += fraction;
    }
    return out;
}

std::string ConvertToEngineeringNotation(std::uint64_t value, int significantNumbers, int decimalCount,
                                         const NumberFormat& format)
{
    const std::string digits = std::to_string(value);
    const int n = static_cast<int>(digits.size());
    // Numbers short enough are written in full with no suffix: 1234 with four significant digits
    // stays "1234".
    if (n <= significantNumbers)
    {
        return format.FormatInteger(value);
    }
    // The head is the one to three digits left over after whole groups of three: 1 for 1234567, 2
    // for 19999, 3 for 123456.
    const int head = n % 3 == 0 ? 3 : n % 3;
    // The head uses up significant digits first: 19999 with 3 and 2 leaves min(3 - 2, 2) = 1, so
    // "19.9K". If the head alone exceeds the limit, it is still shown whole, with no fraction.
    const int fractionCount = std::max(0, std::min(significantNumbers - head, decimalCount));
    const std::string_view view(digits);
    std::string out = format.FormatDecimal(
        view.substr(0, static_cast<std::size_t>(head)),
        view.substr(static_cast<std::size_t>(head), static_cast<std::size_t>(fractionCount)));
    // One suffix step per three digits: 7 digits give index 2, "M". The largest 64-bit value has
    // 20 digits and gives index 6, "Qi".
    const std::size_t suffix = std::min(static_cast<std::size_t>((n - 1) / 3), kSuffixes.size() - 1);
    out += kSuffixes[suffix];
    return out;
}

std::string ConvertToEngineeringNotation(std::uint64_t value, int significantNumbers, int decimalCount)
{
    return ConvertToEngineeringNotation(value, significantNumbers, decimalCount, NumberFormat::Current());
}

} // namespace Corvel
