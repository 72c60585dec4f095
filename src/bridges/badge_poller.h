#pragma once

namespace orvanta {

// Polls the count of waiting cases. Until the poll itself is in place it keeps the calls that
// the application's lifecycle makes, so their order is already fixed.
class BadgePoller {
public:
    void start() {}
    void poll() {}
};

} // namespace orvanta
