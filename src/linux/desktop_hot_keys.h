#pragma once

#include "ports/hot_keys.h"

#include <gio/gio.h>

#include <memory>

namespace orvanta::gtk {

// The global hot keys of whatever display the application runs on: a key grab through
// keybinder on X11; on Wayland, where a client cannot grab keys, the desktop portal's global
// shortcuts, when the portal offers them; elsewhere none. The display is known only once GTK is
// initialised, so the choice is made at the first call, which the launch makes.
class DesktopHotKeys final : public HotKeys {
public:
    // The portal is asked over the application's own session bus connection.
    explicit DesktopHotKeys(GApplication* application);
    ~DesktopHotKeys() override;

    std::optional<HotKeyHandlerRef> installHandler(std::function<void()> pressed) override;
    std::optional<HotKeyRef> registerHotKey(const HotKeyRegistration& registration) override;
    void unregisterHotKey(HotKeyRef ref) override;
    void removeHandler(HotKeyHandlerRef handler) override;

private:
    HotKeys& chosen();

    GApplication* application_;
    std::unique_ptr<HotKeys> chosen_;
};

} // namespace orvanta::gtk
