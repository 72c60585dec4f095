#include "linux/activation_tokens.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <algorithm>
#include <mutex>
#include <utility>

namespace orvanta::gtk {
namespace {

constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
constexpr const char* provideToken = "ProvideXdgActivationToken";
// Tokens are short opaque names; anything longer is no token a compositor made.
constexpr size_t longestToken = 512;

bool isTokenText(const std::string& token)
{
    return !token.empty() && token.size() <= longestToken &&
        std::all_of(token.begin(), token.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

} // namespace

// Filters run on the bus's own thread and may still run once removed, so what they touch is
// shared with them and ends with the last of the two.
struct ActivationTokens::Shared {
    std::string itemPath;
    std::mutex mutex;
    std::optional<std::string> token;
};

namespace {

GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming, gpointer data)
{
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
    auto& shared = **static_cast<std::shared_ptr<ActivationTokens::Shared>*>(data);
    if (g_strcmp0(g_dbus_message_get_member(message), provideToken) != 0 ||
        g_strcmp0(g_dbus_message_get_interface(message), itemInterface) != 0 ||
        g_strcmp0(g_dbus_message_get_path(message), shared.itemPath.c_str()) != 0) {
        return message;
    }
    GVariant* body = g_dbus_message_get_body(message);
    GDBusMessage* reply = nullptr;
    if (body != nullptr && g_variant_is_of_type(body, G_VARIANT_TYPE("(s)"))) {
        const gchar* text = nullptr;
        g_variant_get(body, "(&s)", &text);
        const std::string token = text;
        if (isTokenText(token)) {
            const std::lock_guard lock(shared.mutex);
            shared.token = token;
        }
        // A token that is no token is answered all the same: the host has nothing to do about it.
        reply = g_dbus_message_new_method_reply(message);
    } else {
        reply = g_dbus_message_new_method_error(message, "org.freedesktop.DBus.Error.InvalidArgs",
                                                "ProvideXdgActivationToken takes one string");
    }
    if (!(g_dbus_message_get_flags(message) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED)) {
        g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    }
    g_object_unref(reply);
    g_object_unref(message);
    return nullptr;
}

void freeShared(gpointer data)
{
    delete static_cast<std::shared_ptr<ActivationTokens::Shared>*>(data);
}

} // namespace

ActivationTokens::ActivationTokens(std::string itemPath)
    : shared_(std::make_shared<Shared>())
{
    shared_->itemPath = std::move(itemPath);
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus_ == nullptr) return;
    filter_ = g_dbus_connection_add_filter(bus_, filter, new std::shared_ptr<Shared>(shared_), freeShared);
}

ActivationTokens::~ActivationTokens()
{
    if (bus_ == nullptr) return;
    g_dbus_connection_remove_filter(bus_, filter_);
    g_object_unref(bus_);
}

std::optional<std::string> ActivationTokens::take()
{
    const std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->token, std::nullopt);
}

void ActivationTokens::presentNextWith(const std::string& token)
{
#ifdef GDK_WINDOWING_WAYLAND
    GdkDisplay* display = gdk_display_get_default();
    // The toolkit activates the next window it presents with this token, and then forgets it.
    if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
        gdk_wayland_display_set_startup_notification_id(display, token.c_str());
    }
#else
    (void)token;
#endif
}

void ActivationTokens::forgetUnused()
{
#ifdef GDK_WINDOWING_WAYLAND
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display))
        gdk_wayland_display_set_startup_notification_id(display, nullptr);
#endif
}

} // namespace orvanta::gtk
