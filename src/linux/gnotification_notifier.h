#pragma once

#include "ports/notifier.h"

#include <gio/gio.h>

namespace orvanta::gtk {

// Notifications through GNotification: the desktop's notification service, or its portal in a
// sandbox. A click on one activates the application action "open" with the case's path and title.
class GNotificationNotifier final : public Notifier {
public:
    explicit GNotificationNotifier(GApplication* application)
        : application_(application)
    {
    }

    void post(const Notification& notification) override;

private:
    GApplication* application_;
};

} // namespace orvanta::gtk
