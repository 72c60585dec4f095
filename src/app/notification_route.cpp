/*
 * Picks the notification route from the facts gathered at start; the sandbox is asked first and
 * settles the matter alone.
 */
#include "app/notification_route.h"

namespace orvanta {

NotificationRoute notificationRoute(const NotificationDesktop& desktop)
{
    if (desktop.sandboxed) return NotificationRoute::ApplicationService;
    if (desktop.desktopEntryInstalled && desktop.applicationServiceRunning)
        return NotificationRoute::ApplicationService;
    return NotificationRoute::NotificationServer;
}

} // namespace orvanta
