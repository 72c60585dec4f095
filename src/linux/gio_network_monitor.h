#pragma once

#include "ports/network_monitor.h"

#include <gio/gio.h>

#include <functional>

namespace orvanta::gtk {

// The desktop's network monitor (GNetworkMonitor, backed by NetworkManager or the kernel's
// routing table): each change after which the machine has a route to the network reports the
// network there.
class GioNetworkMonitor final : public NetworkMonitor {
public:
    GioNetworkMonitor();
    ~GioNetworkMonitor() override;
    GioNetworkMonitor(const GioNetworkMonitor&) = delete;
    GioNetworkMonitor& operator=(const GioNetworkMonitor&) = delete;

    void setOnConnected(std::function<void()> connected) override;

private:
    static void onNetworkChanged(GNetworkMonitor*, gboolean available, gpointer self);

    GNetworkMonitor* monitor_ = nullptr;
    std::function<void()> connected_;
};

} // namespace orvanta::gtk
