#include "linux/gnotification_notifier.h"

#include "linux/gtk_app_shell.h"

#include <gio/gdesktopappinfo.h>

namespace orvanta::gtk {
namespace {

// The application's icon: the file's where `icon` is a path, otherwise the icon theme's by name.
GIcon* iconFor(const std::string& icon)
{
    if (g_path_is_absolute(icon.c_str())) {
        GFile* file = g_file_new_for_path(icon.c_str());
        GIcon* fileIcon = g_file_icon_new(file);
        g_object_unref(file);
        return fileIcon;
    }
    return g_themed_icon_new(icon.c_str());
}

} // namespace

void GNotificationNotifier::post(const Notification& notification)
{
    GNotification* shown = g_notification_new(notification.title.c_str());
    g_notification_set_body(shown, notification.body.c_str());
    g_notification_set_default_action_and_target_value(
        shown, "app.open", g_variant_new("(ss)", notification.openPath.c_str(), notification.openTitle.c_str()));
    g_notification_set_priority(shown,
                                notification.priority == NotificationPriority::Low ? G_NOTIFICATION_PRIORITY_LOW
                                                                                   : G_NOTIFICATION_PRIORITY_NORMAL);
    // The application's icon, as the notification server's way gives it; the portal and GNOME's
    // service show it with the desktop entry's name.
    GIcon* icon = iconFor(icon_);
    g_notification_set_icon(shown, icon);
    g_object_unref(icon);
    // GNotification has no sound and no group of its own: the desktop's service plays its sound
    // by the priority, and groups an application's notifications by the application. `sound`
    // and `group` are therefore not passed on.
    g_application_send_notification(application_, notification.id.c_str(), shown);
    g_object_unref(shown);
}

NotificationDesktop notificationDesktop()
{
    NotificationDesktop desktop;
    // Flatpak's mark inside its sandbox, by which GLib too sends through the portal.
    desktop.sandboxed = g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS);
    GDesktopAppInfo* entry = g_desktop_app_info_new((std::string(applicationId) + ".desktop").c_str());
    desktop.desktopEntryInstalled = entry != nullptr;
    if (entry != nullptr) g_object_unref(entry);
    // The session bus connection is the one the application registers on later.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus != nullptr) {
        GVariant* owned =
            g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "NameHasOwner", g_variant_new("(s)", "org.gtk.Notifications"),
                                        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (owned != nullptr) {
            gboolean running = FALSE;
            g_variant_get(owned, "(b)", &running);
            desktop.applicationServiceRunning = running != FALSE;
            g_variant_unref(owned);
        }
        g_object_unref(bus);
    }
    return desktop;
}

} // namespace orvanta::gtk
