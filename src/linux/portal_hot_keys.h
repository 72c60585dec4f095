#pragma once

#include "ports/hot_keys.h"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace orvanta::gtk {

// The combination as the freedesktop shortcuts convention writes a trigger: "CTRL+ALT+space".
std::string shortcutTrigger(const KeyCombination& keys);

// Global hot keys through the desktop portal's GlobalShortcuts interface, for Wayland, where no
// client can grab keys for itself. Each registration is a portal session with one shortcut; the
// portal answers through Request objects later, so a registration is given a reference at once
// and a refusal only means that no press ever comes. Presses are believed only from the portal
// itself, for the application's own session and shortcut.
class PortalHotKeys final : public HotKeys {
public:
    // Without a connection nothing can be had.
    explicit PortalHotKeys(GDBusConnection* bus);
    ~PortalHotKeys() override;
    PortalHotKeys(const PortalHotKeys&) = delete;
    PortalHotKeys& operator=(const PortalHotKeys&) = delete;

    std::optional<HotKeyHandlerRef> installHandler(std::function<void()> pressed) override;
    std::optional<HotKeyRef> registerHotKey(const HotKeyRegistration& registration) override;
    void unregisterHotKey(HotKeyRef ref) override;
    void removeHandler(HotKeyHandlerRef handler) override;

private:
    struct Session;
    struct Handler {
        guint subscription = 0;
        std::function<void()> pressed;
    };
    struct Activation;

    static void onActivated(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                            const gchar* signal, GVariant* parameters, gpointer activation);
    static void onPortalAppeared(GDBusConnection*, const gchar* name, const gchar* owner, gpointer self);
    static void onPortalVanished(GDBusConnection*, const gchar* name, gpointer self);
    void activated(std::uint64_t handlerId, const gchar* sender, GVariant* parameters);

    GDBusConnection* bus_;
    guint portalWatch_ = 0;
    // The unique name that owns the portal's name now; signals from anyone else are forged.
    std::string portalOwner_;
    std::map<std::uint64_t, Handler> handlers_;
    std::map<std::uint64_t, std::shared_ptr<Session>> sessions_;
    std::uint64_t lastId_ = 0;
};

} // namespace orvanta::gtk
