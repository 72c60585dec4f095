#pragma once

#include "ports/global_shortcuts.h"

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

namespace orvanta::gtk {

// The combination as the freedesktop shortcuts convention writes a trigger: "CTRL+ALT+space".
std::string shortcutTrigger(const KeyCombination& keys);

// Global shortcuts through the desktop portal's GlobalShortcuts interface, for Wayland, where no
// client can grab keys for itself. Each binding is a portal session with one shortcut, which the
// binding closes when it is destroyed. The portal answers through Request objects later, so a
// binding is given at once and a refusal is told later, once. The shortcut goes with
// CreateSession as well as with BindShortcuts, for the KDE Plasma 5.27 portal that reads it only
// there; a portal that has bound it at the session's creation is not asked again. Presses are
// believed only from the portal itself, for the binding's own session and shortcut.
class PortalShortcuts final : public GlobalShortcuts {
public:
    // Without a connection nothing can be had.
    explicit PortalShortcuts(GDBusConnection* bus);
    ~PortalShortcuts() override;
    PortalShortcuts(const PortalShortcuts&) = delete;
    PortalShortcuts& operator=(const PortalShortcuts&) = delete;

    std::unique_ptr<ShortcutBinding> bind(const ShortcutRequest& request, std::function<void()> pressed,
                                          std::function<void()> refused) override;

private:
    struct Portal;
    struct Session;
    class Binding;

    // Shared with the sessions of the bindings, which may outlive the adapter.
    std::shared_ptr<Portal> portal_;
};

} // namespace orvanta::gtk
