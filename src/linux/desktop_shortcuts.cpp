#include "linux/desktop_shortcuts.h"

#include "linux/gnome_custom_keybindings.h"
#include "linux/keybinder_shortcuts.h"
#include "linux/portal_shortcuts.h"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

namespace orvanta::gtk {
namespace {

// A display with no global shortcuts at all.
class NoShortcuts final : public GlobalShortcuts {
public:
    std::unique_ptr<ShortcutBinding> bind(const ShortcutRequest&, std::function<void()>) override { return nullptr; }
};

// Whether the session is GNOME's, as the desktop names itself ("GNOME", "ubuntu:GNOME").
bool gnomeSession()
{
    const gchar* desktops = g_getenv("XDG_CURRENT_DESKTOP");
    if (desktops == nullptr) return false;
    gchar** names = g_strsplit(desktops, ":", 16);
    const bool gnome = g_strv_contains(names, "GNOME");
    g_strfreev(names);
    return gnome;
}

} // namespace

DesktopShortcuts::DesktopShortcuts(GApplication* application, std::filesystem::path program, Log& log,
                                   bool customKeybindings)
    : application_(application)
    , program_(std::move(program))
    , log_(log)
    , customKeybindings_(customKeybindings)
{
}

DesktopShortcuts::~DesktopShortcuts() = default;

GlobalShortcuts& DesktopShortcuts::chosen()
{
    if (chosen_) return *chosen_;
    GdkDisplay* display = gdk_display_get_default();
    if (customKeybindings_) {
        chosen_ = std::make_unique<GnomeCustomKeybindings>(program_, log_);
    } else if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
        chosen_ = std::make_unique<KeybinderShortcuts>();
    } else if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display) && gnomeSession() &&
               !gnomePortalOffersGlobalShortcuts() && GnomeCustomKeybindings::available()) {
        // GNOME before 48 runs the commands of its users' custom keybindings instead; the portal
        // backends' files and the settings' schemas are read from disk, with no bus call.
        chosen_ = std::make_unique<GnomeCustomKeybindings>(program_, log_);
    } else if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
        // A portal without global shortcuts refuses the first call, and the application goes on
        // without the key.
        chosen_ = std::make_unique<PortalShortcuts>(g_application_get_dbus_connection(application_));
    } else {
        chosen_ = std::make_unique<NoShortcuts>();
    }
    return *chosen_;
}

std::unique_ptr<ShortcutBinding> DesktopShortcuts::bind(const ShortcutRequest& request, std::function<void()> pressed)
{
    return chosen().bind(request, std::move(pressed));
}

} // namespace orvanta::gtk
