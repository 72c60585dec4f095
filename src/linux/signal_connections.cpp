#include "linux/signal_connections.h"

namespace orvanta::gtk {

SignalConnections::SignalConnections(gpointer instance)
    : instance_(G_OBJECT(g_object_ref(instance)))
{
}

SignalConnections::~SignalConnections()
{
    for (const gulong handler : handlers_) g_signal_handler_disconnect(instance_, handler);
    g_object_unref(instance_);
}

void SignalConnections::add(const char* signal, GCallback callback, gpointer data)
{
    handlers_.push_back(g_signal_connect(instance_, signal, callback, data));
}

} // namespace orvanta::gtk
