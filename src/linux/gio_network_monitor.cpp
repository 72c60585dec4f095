#include "linux/gio_network_monitor.h"

#include <utility>

namespace orvanta::gtk {

GioNetworkMonitor::GioNetworkMonitor()
    // The default monitor is the process's own, and lives as long as it.
    : monitor_(G_NETWORK_MONITOR(g_object_ref(g_network_monitor_get_default())))
{
    g_signal_connect(monitor_, "network-changed", G_CALLBACK(onNetworkChanged), this);
}

GioNetworkMonitor::~GioNetworkMonitor()
{
    g_signal_handlers_disconnect_by_data(monitor_, this);
    g_object_unref(monitor_);
}

void GioNetworkMonitor::setOnConnected(std::function<void()> connected)
{
    connected_ = std::move(connected);
}

// GLib reports a change on the main context that made the monitor, the main thread's.
void GioNetworkMonitor::onNetworkChanged(GNetworkMonitor*, gboolean available, gpointer self)
{
    const auto& connected = static_cast<GioNetworkMonitor*>(self)->connected_;
    if (available && connected) connected();
}

} // namespace orvanta::gtk
