#include "linux/gnotification_notifier.h"

namespace orvanta::gtk {

void GNotificationNotifier::post(const Notification& notification)
{
    GNotification* shown = g_notification_new(notification.title.c_str());
    g_notification_set_body(shown, notification.body.c_str());
    g_notification_set_default_action_and_target_value(
        shown, "app.open", g_variant_new("(ss)", notification.openPath.c_str(), notification.openTitle.c_str()));
    g_notification_set_priority(shown,
                                notification.priority == NotificationPriority::Low ? G_NOTIFICATION_PRIORITY_LOW
                                                                                   : G_NOTIFICATION_PRIORITY_NORMAL);
    // GNotification has no sound and no group of its own: the desktop's service plays its sound
    // by the priority, and groups an application's notifications by the application. `sound`
    // and `group` are therefore not passed on.
    g_application_send_notification(application_, notification.id.c_str(), shown);
    g_object_unref(shown);
}

} // namespace orvanta::gtk
