#include "linux/desktop_shortcuts.h"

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
    std::unique_ptr<ShortcutBinding> bind(const ShortcutRequest&, std::function<void()>, std::function<void()>) override
    {
        return nullptr;
    }
};

} // namespace

DesktopShortcuts::DesktopShortcuts(GApplication* application)
    : application_(application)
{
}

DesktopShortcuts::~DesktopShortcuts() = default;

GlobalShortcuts& DesktopShortcuts::chosen()
{
    if (chosen_) return *chosen_;
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
        chosen_ = std::make_unique<KeybinderShortcuts>();
    } else if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
        // A portal without global shortcuts refuses the first call, and the application goes on
        // without the key.
        chosen_ = std::make_unique<PortalShortcuts>(g_application_get_dbus_connection(application_));
    } else {
        chosen_ = std::make_unique<NoShortcuts>();
    }
    return *chosen_;
}

std::unique_ptr<ShortcutBinding> DesktopShortcuts::bind(const ShortcutRequest& request, std::function<void()> pressed,
                                                        std::function<void()> refused)
{
    return chosen().bind(request, std::move(pressed), std::move(refused));
}

} // namespace orvanta::gtk
