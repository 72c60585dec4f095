/*
 * Checks by table which way notifications take: the application service needs the installed entry
 * and the running service together, or a sandbox alone, and the other rows fall back to the
 * notification server.
 */
#include "app/notification_route.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(NotificationRouteTest, TheApplicationServiceOnlyWhereItTakesTheApplication)
{
    struct Case {
        const char* name;
        NotificationDesktop desktop;
        NotificationRoute route;
    };
    // A flag that a row leaves out counts as false, so the empty braces describe a desktop with
    // none of them.
    const Case cases[] = {
        {"GNOME with the entry installed",
         {.desktopEntryInstalled = true, .applicationServiceRunning = true},
         NotificationRoute::ApplicationService},
        {"GNOME from the build tree or an archive",
         {.applicationServiceRunning = true},
         NotificationRoute::NotificationServer},
        {"KDE or Xfce with the entry installed",
         {.desktopEntryInstalled = true},
         NotificationRoute::NotificationServer},
        {"KDE or Xfce from the build tree", {}, NotificationRoute::NotificationServer},
        {"a sandbox, whose portal takes it", {.sandboxed = true}, NotificationRoute::ApplicationService},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure reported in this pass of the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notificationRoute(c.desktop), c.route);
    }
}

} // namespace
} // namespace orvanta
