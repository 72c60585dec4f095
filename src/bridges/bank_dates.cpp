#include "bridges/bank_dates.h"

#include <cmath>
#include <cstdio>

namespace orvanta::Bank {
namespace {

using namespace std::chrono;

// Property-list dates count from 2001-01-01T00:00:00Z.
constexpr sys_seconds propertyListEpoch {seconds(978307200)};

std::string dayText(const year_month_day& day)
{
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

} // namespace

std::optional<system_clock::time_point> instantOf(const PropertyDate& date)
{
    // Far beyond any calendar a bank keeps: such a value is no date anyone can write.
    if (!std::isfinite(date.secondsSince2001) || std::abs(date.secondsSince2001) > 1e11) return std::nullopt;
    return propertyListEpoch + duration_cast<system_clock::duration>(duration<double>(date.secondsSince2001));
}

std::string utcTimestamp(const PropertyDate& date)
{
    const auto instant = instantOf(date);
    if (!instant) return "";
    const auto second = floor<seconds>(*instant);
    const auto day = floor<days>(second);
    const hh_mm_ss time {second - day};
    char clock[16];
    std::snprintf(clock, sizeof clock, "T%02d:%02d:%02dZ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return dayText(year_month_day {day}) + clock;
}

std::string localDate(system_clock::time_point instant, seconds utcOffset)
{
    const auto local = floor<seconds>(instant) + utcOffset;
    return dayText(year_month_day {floor<days>(local)});
}

std::string localDate(const PropertyDate& date, const LocalTime& zone)
{
    const auto instant = instantOf(date);
    return instant ? localDate(*instant, zone.utcOffset(*instant)) : "";
}

std::string startDate(system_clock::time_point now, const LocalTime& zone)
{
    // A calendar step on the local date, so that a change to or from summer time on the way
    // moves the clock, never the day.
    const auto local = floor<seconds>(now) + zone.utcOffset(now);
    return dayText(year_month_day {floor<days>(local) - days(exportDays)});
}

std::string DayCache::dayOf(const PropertyDate& date)
{
    const auto instant = instantOf(date);
    if (!instant) return "";
    const auto second = floor<seconds>(*instant);
    auto [found, added] = days_.try_emplace(second.time_since_epoch().count());
    if (added) found->second = localDate(second, zone_.utcOffset(second));
    return found->second;
}

} // namespace orvanta::Bank
