#pragma once

#include "app/notification_route.h"
#include "ports/notifier.h"

#include <gio/gio.h>

#include <string>

namespace orvanta::gtk {

// Notifications through GNotification: the desktop's notification service, or its portal in a
// sandbox. A click on one activates the application action "open" with the case's path and title.
class GNotificationNotifier final : public Notifier {
public:
    // `icon` is the application's icon: a name in the icon theme or the path of a file.
    GNotificationNotifier(GApplication* application, std::string icon)
        : application_(application)
        , icon_(std::move(icon))
    {
    }

    void post(const Notification& notification) override;

private:
    GApplication* application_;
    std::string icon_;
};

// What the desktop tells about its notifications at start: whether the application runs in a
// sandbox, whether its desktop entry is installed in the XDG data folders' applications, whether
// the application notification service (org.gtk.Notifications) is on the session bus.
NotificationDesktop notificationDesktop();

} // namespace orvanta::gtk
