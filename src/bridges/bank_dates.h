#pragma once

#include "ports/local_time.h"
#include "ports/property_list.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

// The calendar of bank reconciliation: the days an export starts on and transactions are booked
// on, read on the user's clock.
namespace orvanta::Bank {

inline constexpr int exportDays = 60;

// The instant of a property-list date; nothing for one far beyond any calendar a bank keeps.
std::optional<std::chrono::system_clock::time_point> instantOf(const PropertyDate& date);
// A date as an ISO 8601 time stamp in UTC, to the second; "" for one that has no instant.
std::string utcTimestamp(const PropertyDate& date);

// The calendar date of `instant` on a clock `utcOffset` ahead of UTC, as "yyyy-MM-dd".
std::string localDate(std::chrono::system_clock::time_point instant, std::chrono::seconds utcOffset);
std::string localDate(const PropertyDate& date, const LocalTime& zone);
// The first day of the export: the local date `exportDays` calendar days before `now`.
std::string startDate(std::chrono::system_clock::time_point now, const LocalTime& zone);

// The local dates of the instants seen so far. An export repeats the same few booking days many
// times, and asking the time zone costs more than all the rest of a record.
class DayCache {
public:
    explicit DayCache(const LocalTime& zone)
        : zone_(zone)
    {
    }
    std::string dayOf(const PropertyDate& date);

private:
    const LocalTime& zone_;
    std::unordered_map<std::int64_t, std::string> days_;
};

} // namespace orvanta::Bank
