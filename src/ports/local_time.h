#pragma once

#include <chrono>

namespace orvanta {

// The user's time zone.
class LocalTime {
public:
    virtual ~LocalTime() = default;
    // How far the local clock is ahead of UTC at `instant` (negative west of Greenwich), daylight
    // saving time included.
    virtual std::chrono::seconds utcOffset(std::chrono::system_clock::time_point instant) const = 0;
};

} // namespace orvanta
