#include "linux/launcher_entry_badge.h"

#include "linux/gtk_app_shell.h"

#include <string>

namespace orvanta::gtk {
namespace {

// The signal comes from an object of the application's own; the docks listen to every sender
// and tell the application by the entry's address.
constexpr const char* entryObjectPath = "/app/orvanta/Desktop/LauncherEntry";

} // namespace

void LauncherEntryBadge::update(std::int64_t count, bool visible)
{
    // Before the application is on the session bus there is no one to tell; the next poll
    // tells again.
    GDBusConnection* bus = g_application_get_dbus_connection(application_);
    if (bus == nullptr) return;
    const std::string entry = std::string("application://") + applicationId + ".desktop";
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(visible));
    g_dbus_connection_emit_signal(bus, nullptr, entryObjectPath, "com.canonical.Unity.LauncherEntry", "Update",
                                  g_variant_new("(sa{sv})", entry.c_str(), &properties), nullptr);
}

} // namespace orvanta::gtk
