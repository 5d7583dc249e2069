#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvel
{

struct CultureInfo;

/// How a culture writes numbers: the decimal separator and the thousands group separator.
struct NumberFormat
{
    char decimalSeparator = '.';
    std::string groupSeparator = ",";

    static NumberFormat Of(const CultureInfo& culture);
    /// The number format of the application's current culture.
    static NumberFormat Current();

    /// Whole numbers as plain digits ("12345"), or grouped ("12,345") when asked.
    std::string FormatInteger(std::uint64_t value, bool grouped = false) const;
    /// `integerDigits` and `fractionDigits` read as one decimal number and written in this format:
    /// trailing fraction zeros are dropped ("1", "00" gives "1"; "12", "30" gives "12.3").
    std::string FormatDecimal(std::string_view integerDigits, std::string_view fractionDigits) const;
    /// `value` by a pattern of the game's data: "0" whole number, "0.00" two decimals, a leading
    /// "#,#" groups thousands ("#,##0"). Unknown patterns write the whole number.
    std::string FormatPattern(double value, std::string_view pattern) const;
};

/// Big numbers written short: with at most `significantNumbers` digits shown and up to
/// `decimalCount` of them after the separator (truncated, never rounded), followed by the
/// thousands suffix: 999 → "999", 1234 → "1.23K", 19999 → "19.9K", 1234567 → "1.23M".
std::string ConvertToEngineeringNotation(std::uint64_t value, int significantNumbers, int decimalCount,
                                         const NumberFormat& format);
/// The same with the current culture's number format.
std::string ConvertToEngineeringNotation(std::uint64_t value, int significantNumbers, int decimalCount);

} // namespace Corvel
