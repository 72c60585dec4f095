#pragma once

#include <functional>

namespace orvanta {

// The desktop's view of the machine's network.
class NetworkMonitor {
public:
    virtual ~NetworkMonitor() = default;
    // `connected` runs on the main thread each time the desktop reports that the network is
    // there, after a change. It replaces what was set before; nothing stops the reports.
    virtual void setOnConnected(std::function<void()> connected) = 0;
};

} // namespace orvanta
