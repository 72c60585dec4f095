/*
 * Hands the hot key calls to one backend that fits the display GDK has opened. The first call, of
 * whichever kind, makes that backend, and it stays for the object's life. Handler and key refs
 * therefore go back to the backend that gave them out.
 */
#include "linux/desktop_hot_keys.h"

#include "linux/keybinder_hot_keys.h"
#include "linux/portal_hot_keys.h"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

namespace orvanta::gtk {
namespace {

// A display with no global hot keys at all.
class NoHotKeys final : public HotKeys {
public:
    std::optional<HotKeyHandlerRef> installHandler(std::function<void()>) override { return std::nullopt; }
    std::optional<HotKeyRef> registerHotKey(const HotKeyRegistration&) override { return std::nullopt; }
    void unregisterHotKey(HotKeyRef) override { }
    void removeHandler(HotKeyHandlerRef) override { }
};

} // namespace

// The pointer is kept without taking a reference, so the application must still exist when the
// first call uses it.
DesktopHotKeys::DesktopHotKeys(GApplication* application)
    : application_(application)
{
}

DesktopHotKeys::~DesktopHotKeys() = default;

HotKeys& DesktopHotKeys::chosen()
{
    if (chosen_) return *chosen_;
    // This is the display GDK opened, not the session type: GDK's X11 backend under Wayland leads
    // to keybinder. A call before any display is open would settle on NoHotKeys for good.
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
        chosen_ = std::make_unique<KeybinderHotKeys>();
    } else if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
        // A portal without global shortcuts refuses the first call, and the application goes on
        // without the key.
        chosen_ = std::make_unique<PortalHotKeys>(g_application_get_dbus_connection(application_));
    } else {
        chosen_ = std::make_unique<NoHotKeys>();
    }
    return *chosen_;
}

std::optional<HotKeyHandlerRef> DesktopHotKeys::installHandler(std::function<void()> pressed)
{
    return chosen().installHandler(std::move(pressed));
}

std::optional<HotKeyRef> DesktopHotKeys::registerHotKey(const HotKeyRegistration& registration)
{
    return chosen().registerHotKey(registration);
}

void DesktopHotKeys::unregisterHotKey(HotKeyRef ref)
{
    chosen().unregisterHotKey(ref);
}

void DesktopHotKeys::removeHandler(HotKeyHandlerRef handler)
{
    chosen().removeHandler(handler);
}

} // namespace orvanta::gtk
