#pragma once

#include "ports/log.h"
#include "ports/notifier.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace orvanta::gtk {

// Notifications straight to the desktop's notification server (org.freedesktop.Notifications),
// for a desktop whose application notification service would not take them: GNOME Shell turns
// away every application without an installed desktop entry, and GLib, which does not wait for
// its answer, never learns it. A click on one (its default action) activates the application
// action "open" with the case's path and title, as a click on a GNotification does.
class FreedesktopNotifier final : public Notifier {
public:
    // `icon` is the application's icon: a name in the icon theme or the path of a file.
    FreedesktopNotifier(GApplication* application, std::string icon, Log& log);
    ~FreedesktopNotifier() override;
    FreedesktopNotifier(const FreedesktopNotifier&) = delete;
    FreedesktopNotifier& operator=(const FreedesktopNotifier&) = delete;

    void post(const Notification& notification) override;

    class Server;

private:
    std::shared_ptr<Server> server_;
};

} // namespace orvanta::gtk
