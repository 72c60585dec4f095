#pragma once

#include <glib-object.h>

#include <vector>

namespace orvanta::gtk {

// The signal handlers one object connected to one GObject, let go when the holder ends. The
// instance is held as long, so that the handlers can be disconnected whatever order its other
// holders drop it in.
class SignalConnections final {
public:
    explicit SignalConnections(gpointer instance);
    ~SignalConnections();
    SignalConnections(const SignalConnections&) = delete;
    SignalConnections& operator=(const SignalConnections&) = delete;

    // `data` is the holder of these connections, which outlives them by construction.
    template <class Result, class... Args> void connect(const char* signal, Result (*callback)(Args...), gpointer data)
    {
        add(signal, reinterpret_cast<GCallback>(callback), data);
    }

private:
    void add(const char* signal, GCallback callback, gpointer data);

    GObject* instance_;
    std::vector<gulong> handlers_;
};

} // namespace orvanta::gtk
