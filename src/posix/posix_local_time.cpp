/*
 * Converts an instant to local time and returns the zone's offset at that instant, daylight saving
 * included.
 */
#include "posix/posix_local_time.h"

#include <ctime>

namespace orvanta::posix {

std::chrono::seconds PosixLocalTime::utcOffset(std::chrono::system_clock::time_point instant) const
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local {};
    if (localtime_r(&seconds, &local) == nullptr) return std::chrono::seconds(0);
    // East of UTC is positive: UTC+1 gives 3600.
    return std::chrono::seconds(local.tm_gmtoff);
}

} // namespace orvanta::posix
