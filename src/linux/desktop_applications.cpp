#include "linux/desktop_applications.h"

#include "posix/libplist_reader.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <string>

namespace orvanta::gtk {
namespace {

// The bus answers at once; a bus that does not is no reason to hold the window for long.
constexpr int busTimeoutMs = 2000;

} // namespace

bool DesktopApplications::isRegistered(std::string_view id) const
{
    const std::string entry = std::string(id) + ".desktop";
    GDesktopAppInfo* info = g_desktop_app_info_new(entry.c_str());
    if (info == nullptr) return false;
    g_object_unref(info);
    return true;
}

std::optional<std::string> DesktopApplications::bundleIdentifier(const std::filesystem::path& bundle) const
{
    return posix::bundleIdentifier(bundle);
}

bool DesktopApplications::isRunning(std::string_view id) const
{
    const std::string name(id);
    if (!g_dbus_is_name(name.c_str()) || g_dbus_is_unique_name(name.c_str())) return false;
    // The process's one session bus connection, which the application is on already.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) return false;
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
                                    G_DBUS_CALL_FLAGS_NONE, busTimeoutMs, nullptr, &error);
    g_object_unref(bus);
    if (reply == nullptr) {
        g_clear_error(&error);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

} // namespace orvanta::gtk
