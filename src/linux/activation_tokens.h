#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

namespace orvanta::gtk {

// The activation tokens a tray host hands to the item before it passes on a click
// (org.kde.StatusNotifierItem.ProvideXdgActivationToken). A Wayland desktop that prevents focus
// stealing raises a window only when it is presented with such a token. The item's library does
// not know the method, so the tokens are taken from the bus before the library sees the call.
class ActivationTokens {
public:
    // Answers the method for the item exported at `itemPath` on the session bus.
    explicit ActivationTokens(std::string itemPath);
    ~ActivationTokens();
    ActivationTokens(const ActivationTokens&) = delete;
    ActivationTokens& operator=(const ActivationTokens&) = delete;

    // The token handed over last, if one came since the last call; each is used once.
    std::optional<std::string> take();

    // Has the window that is presented next present itself with the token, on a Wayland display.
    static void presentNextWith(const std::string& token);
    // Drops a token that no window used.
    static void forgetUnused();

    struct Shared;

private:
    GDBusConnection* bus_ = nullptr;
    guint filter_ = 0;
    std::shared_ptr<Shared> shared_;
};

} // namespace orvanta::gtk
