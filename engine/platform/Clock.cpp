/*
 * Supplies the time as whole Unix seconds and converts such stamps to and from UTC calendar dates
 * with the chrono calendar types. UtcNow asks the installed source when there is one and the
 * system clock otherwise; the conversions depend on their arguments alone.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <cstdio>

namespace Corvel
{

namespace
{
// Held inside a function so that it is constructed on first use, even when that happens during the
// start-up of another static object.
std::function<std::uint32_t()>& Source()
{
    static std::function<std::uint32_t()> source;
    return source;
}

struct CivilDate
{
    int year;
    unsigned month;
    unsigned day;
};

CivilDate ToCivil(std::uint32_t unixSeconds)
{
    using namespace std::chrono;
    const sys_days days{floor<std::chrono::days>(sys_seconds{seconds{unixSeconds}})};
    const year_month_day ymd{days};
    return CivilDate{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day())};
}
} // namespace

std::uint32_t Clock::UtcNow()
{
    if (Source())
    {
        return Source()();
    }
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void Clock::SetUtcSource(std::function<std::uint32_t()> source)
{
    Source() = std::move(source);
}

int Clock::DayOfYear(std::uint32_t unixSeconds)
{
    using namespace std::chrono;
    // Flooring drops the time of day: 86399 is still day 0 (1 January 1970) and 86400 is day 1.
    const sys_days days{floor<std::chrono::days>(sys_seconds{seconds{unixSeconds}})};
    const year_month_day ymd{days};
    const sys_days firstOfYear{ymd.year() / January / 1};
    // The difference is 0 on 1 January, hence the + 1; 31 December gives 365, or 366 in a leap
    // year.
    return static_cast<int>((days - firstOfYear).count()) + 1;
}

std::string Clock::FormatUtc(std::uint32_t unixSeconds)
{
    const CivilDate date = ToCivil(unixSeconds);
    // Unix time counts 86400 seconds for every day, so the remainder is the time of day: 90061
    // leaves 3661, printed as 01:01:01.
    const std::uint32_t secondOfDay = unixSeconds % 86400u;
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02u:%02u:%02u", date.year, date.month, date.day,
                  secondOfDay / 3600u, (secondOfDay / 60u) % 60u, secondOfDay % 60u);
    return text;
}

std::uint32_t Clock::FromUtc(int year, int month, int day, int hour, int minute, int second)
{
    using namespace std::chrono;
    const sys_days days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    // The time fields are added as plain offsets, so 2 January 1970 at 01:00 gives 86400 + 3600 =
    // 90000, and hour 24 lands on the next midnight.
    const auto total =
        duration_cast<seconds>(days.time_since_epoch()).count() + hour * 3600 + minute * 60 + second;
    return static_cast<std::uint32_t>(total);
}

} // namespace Corvel
