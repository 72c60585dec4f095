#pragma once

namespace orvanta {

// The two ways to the desktop's notifications on Linux.
enum class NotificationRoute {
    // The desktop's application notification service (GNOME's), or the desktop portal in a
    // sandbox: it groups notifications by the application's desktop entry and shows that entry's
    // name and icon.
    ApplicationService,
    // The notification server itself (org.freedesktop.Notifications), which every desktop has:
    // the application names itself and gives its icon.
    NotificationServer,
};

// What the desktop tells about itself at start.
struct NotificationDesktop {
    // The application runs in a sandbox, whose portal takes its notifications.
    bool sandboxed = false;
    // The application's desktop entry is installed where the desktop looks for entries.
    bool desktopEntryInstalled = false;
    // The desktop's application notification service is on the session bus.
    bool applicationServiceRunning = false;
};

// The application notification service turns away an application it finds no desktop entry for,
// with an answer that the toolkit's sender does not wait for, so the notification would be lost
// without a word; without that service the toolkit would post to the server itself, under the
// program's lower-case name and without an icon. Both go to the server directly instead.
NotificationRoute notificationRoute(const NotificationDesktop& desktop);

} // namespace orvanta
