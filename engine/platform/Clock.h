#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Corvel
{

/// The wall clock in UTC, as whole Unix seconds. Tests and the headless game can set it, so
/// day changes and year ends are reproducible.
class Clock
{
public:
    static std::uint32_t UtcNow();
    /// Replaces the source of UtcNow; an empty function restores the system clock.
    static void SetUtcSource(std::function<std::uint32_t()> source);

    /// Day of the year, 1 to 366, of a UTC time stamp.
    static int DayOfYear(std::uint32_t unixSeconds);
    /// "YYYY-MM-DD hh:mm:ss" in UTC.
    static std::string FormatUtc(std::uint32_t unixSeconds);
    /// Unix seconds of a UTC calendar date (for tests and tools).
    static std::uint32_t FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
};

} // namespace Corvel
