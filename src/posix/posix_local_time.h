#pragma once

#include "ports/local_time.h"

namespace orvanta::posix {

// The C library's local time zone (TZ, else the system's /etc/localtime).
class PosixLocalTime final : public LocalTime {
public:
    std::chrono::seconds utcOffset(std::chrono::system_clock::time_point instant) const override;
};

} // namespace orvanta::posix
