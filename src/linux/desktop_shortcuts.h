#pragma once

#include "ports/global_shortcuts.h"
#include "ports/log.h"

#include <gio/gio.h>

#include <filesystem>
#include <memory>

namespace orvanta::gtk {

// The global shortcuts of whatever display the application runs on: a key grab through
// keybinder on X11; on Wayland, where a client cannot grab keys, the desktop portal's global
// shortcuts, when the portal offers them; on GNOME's Wayland session before its portal has them,
// a custom keybinding in GNOME's settings; elsewhere none. The display is known only once GTK is
// initialised, so the choice is made at the first call, which the launch makes.
class DesktopShortcuts final : public GlobalShortcuts {
public:
    // The portal is asked over the application's own session bus connection. A custom keybinding
    // runs `program`; `customKeybindings` has it chosen on any display (a test's hook).
    DesktopShortcuts(GApplication* application, std::filesystem::path program, Log& log, bool customKeybindings);
    ~DesktopShortcuts() override;

    std::unique_ptr<ShortcutBinding> bind(const ShortcutRequest& request, std::function<void()> pressed) override;

private:
    GlobalShortcuts& chosen();

    GApplication* application_;
    std::filesystem::path program_;
    Log& log_;
    bool customKeybindings_;
    std::unique_ptr<GlobalShortcuts> chosen_;
};

} // namespace orvanta::gtk
