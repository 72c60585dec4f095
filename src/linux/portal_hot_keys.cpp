#include "linux/portal_hot_keys.h"

#include <cstdio>

namespace orvanta::gtk {
namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* shortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* requestInterface = "org.freedesktop.portal.Request";
constexpr const char* sessionInterface = "org.freedesktop.portal.Session";

// A token that names a request or session object: unique, and not to be guessed by another
// client that would answer in the portal's place.
std::string newToken()
{
    char token[32];
    std::snprintf(token, sizeof token, "orvanta_%08x%08x", g_random_int(), g_random_int());
    return token;
}

} // namespace

std::string shortcutTrigger(const KeyCombination& keys)
{
    return std::string(keys.control ? "CTRL+" : "") + (keys.alt ? "ALT+" : "") + (keys.shift ? "SHIFT+" : "") +
        (keys.super ? "LOGO+" : "") + keys.key;
}

// One registration: a portal session with one shortcut. The portal answers each call twice: the
// call's reply names a Request object, and that object's Response signal carries the outcome,
// possibly much later, once the user has agreed. The Response is subscribed to before the call,
// at the path the portal derives from our token, so that it cannot come before we listen.
struct PortalHotKeys::Session : std::enable_shared_from_this<Session> {
    enum class Step { CreatingSession, Binding, Bound, Ended };

    Session(GDBusConnection* bus, const std::string& portalOwner, HotKeyRegistration registration)
        : bus(bus)
        , portalOwner(portalOwner)
        , registration(std::move(registration))
    {
    }
    ~Session() { stopAwaiting(); }

    GDBusConnection* bus;
    // Owned by PortalHotKeys, which outlives its sessions.
    const std::string& portalOwner;
    HotKeyRegistration registration;
    Step step = Step::CreatingSession;
    // The Request object whose Response is awaited, while one is.
    std::string requestPath;
    guint responseSubscription = 0;
    // The session's object path: the one our token names, until the portal says which it is.
    std::string sessionPath;

    void start()
    {
        step = Step::CreatingSession;
        const std::string token = newToken();
        const std::string sessionToken = newToken();
        // The session will be there before its answer is: a release in between closes it here.
        sessionPath = objectPathFor("session", sessionToken);
        await(objectPathFor("request", token));
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(sessionToken.c_str()));
        call("CreateSession", g_variant_new("(a{sv})", &options));
    }

    void bind()
    {
        step = Step::Binding;
        const std::string token = newToken();
        await(objectPathFor("request", token));
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&properties, "{sv}", "description",
                              g_variant_new_string(registration.description.c_str()));
        g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                              g_variant_new_string(shortcutTrigger(registration.keys).c_str()));
        GVariantBuilder shortcuts;
        g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
        g_variant_builder_add(&shortcuts, "(sa{sv})", registration.id.c_str(), &properties);
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        // No parent window: the application may be hidden when it asks.
        call("BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", sessionPath.c_str(), &shortcuts, "", &options));
    }

    // Gives back what the portal holds for this registration. Nothing answers any more.
    void close()
    {
        const bool requestPending = responseSubscription != 0;
        const std::string pending = requestPath;
        stopAwaiting();
        step = Step::Ended;
        if (requestPending) closeObject(pending, requestInterface);
        if (!sessionPath.empty()) closeObject(sessionPath, sessionInterface);
        // The application may be on its way out: the calls must have left before it ends.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }

    bool delivers(const gchar* session, const gchar* shortcut) const
    {
        return step == Step::Bound && sessionPath == session && registration.id == shortcut;
    }

private:
    using Weak = std::weak_ptr<Session>;
    struct CallData {
        Weak session;
        Step step;
    };

    // "/org/freedesktop/portal/desktop/KIND/SENDER/TOKEN" for a request or a session, where SENDER
    // is our unique name without its colon and with its dots as underscores.
    std::string objectPathFor(const char* kind, const std::string& token) const
    {
        const gchar* unique = g_dbus_connection_get_unique_name(bus);
        std::string sender = unique != nullptr ? unique : "";
        if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
        for (char& c : sender) {
            if (c == '.') c = '_';
        }
        return std::string(portalPath) + "/" + kind + "/" + sender + "/" + token;
    }

    void await(const std::string& path)
    {
        stopAwaiting();
        requestPath = path;
        responseSubscription = g_dbus_connection_signal_subscribe(
            bus, portalName, requestInterface, "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onResponse,
            new Weak(weak_from_this()), [](gpointer data) { delete static_cast<Weak*>(data); });
    }

    void stopAwaiting()
    {
        if (responseSubscription != 0) g_dbus_connection_signal_unsubscribe(bus, responseSubscription);
        responseSubscription = 0;
        requestPath.clear();
    }

    void call(const char* method, GVariant* parameters)
    {
        g_dbus_connection_call(bus, portalName, portalPath, shortcutsInterface, method, parameters,
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, onReply,
                               new CallData {weak_from_this(), step});
    }

    void closeObject(const std::string& path, const char* interface)
    {
        g_dbus_connection_call(bus, portalName, path.c_str(), interface, "Close", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    }

    void end()
    {
        if (step == Step::Ended) return;
        if (!sessionPath.empty()) closeObject(sessionPath, sessionInterface);
        sessionPath.clear();
        stopAwaiting();
        step = Step::Ended;
    }

    static void onReply(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<CallData> call(static_cast<CallData*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        auto self = call->session.lock();
        // A reply to a step the registration has left (or a registration released) changes nothing.
        if (self && self->step == call->step) self->replied(reply);
        if (reply != nullptr) g_variant_unref(reply);
        g_clear_error(&error);
    }

    void replied(GVariant* reply)
    {
        // No portal, or one without global shortcuts: the application goes on without the key.
        if (reply == nullptr) {
            end();
            return;
        }
        const gchar* handle = nullptr;
        g_variant_get(reply, "(&o)", &handle);
        // A portal older than the path convention names another object; listen there instead.
        if (responseSubscription != 0 && requestPath != handle) await(handle);
    }

    static void onResponse(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer data)
    {
        if (auto self = static_cast<Weak*>(data)->lock()) self->responded(sender, parameters);
    }

    void responded(const gchar* sender, GVariant* parameters)
    {
        if (sender == nullptr || portalOwner.empty() || portalOwner != sender) return;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        stopAwaiting();
        // 1: the user declined; 2: the portal ended the request otherwise.
        if (response != 0) {
            end();
        } else if (step == Step::CreatingSession) {
            // The portal gives the session's object path as a plain string.
            GVariant* handle = g_variant_lookup_value(results, "session_handle", nullptr);
            const bool usable = handle != nullptr &&
                (g_variant_is_of_type(handle, G_VARIANT_TYPE_STRING) ||
                 g_variant_is_of_type(handle, G_VARIANT_TYPE_OBJECT_PATH)) &&
                g_variant_is_object_path(g_variant_get_string(handle, nullptr));
            if (usable) {
                sessionPath = g_variant_get_string(handle, nullptr);
                bind();
            } else {
                end();
            }
            if (handle != nullptr) g_variant_unref(handle);
        } else if (step == Step::Binding) {
            // The user may have bound it to another trigger, or to none; either way a press of
            // whatever the desktop now has for it comes as an activation.
            step = Step::Bound;
        }
        g_variant_unref(results);
    }
};

struct PortalHotKeys::Activation {
    PortalHotKeys* self;
    std::uint64_t handlerId;
};

PortalHotKeys::PortalHotKeys(GDBusConnection* bus)
    : bus_(bus)
{
    if (bus_ == nullptr) return;
    g_object_ref(bus_);
    portalWatch_ = g_bus_watch_name_on_connection(bus_, portalName, G_BUS_NAME_WATCHER_FLAGS_NONE, onPortalAppeared,
                                                  onPortalVanished, this, nullptr);
}

PortalHotKeys::~PortalHotKeys()
{
    if (bus_ == nullptr) return;
    for (const auto& [id, handler] : handlers_) g_dbus_connection_signal_unsubscribe(bus_, handler.subscription);
    sessions_.clear();
    g_bus_unwatch_name(portalWatch_);
    g_object_unref(bus_);
}

void PortalHotKeys::onPortalAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data)
{
    static_cast<PortalHotKeys*>(data)->portalOwner_ = owner;
}

void PortalHotKeys::onPortalVanished(GDBusConnection*, const gchar*, gpointer data)
{
    static_cast<PortalHotKeys*>(data)->portalOwner_.clear();
}

std::optional<HotKeyHandlerRef> PortalHotKeys::installHandler(std::function<void()> pressed)
{
    if (bus_ == nullptr) return std::nullopt;
    const std::uint64_t id = ++lastId_;
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus_, portalName, shortcutsInterface, "Activated", portalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onActivated,
        new Activation {this, id}, [](gpointer data) { delete static_cast<Activation*>(data); });
    handlers_[id] = {subscription, std::move(pressed)};
    return HotKeyHandlerRef {id};
}

std::optional<HotKeyRef> PortalHotKeys::registerHotKey(const HotKeyRegistration& registration)
{
    if (bus_ == nullptr) return std::nullopt;
    auto session = std::make_shared<Session>(bus_, portalOwner_, registration);
    const std::uint64_t id = ++lastId_;
    sessions_[id] = session;
    session->start();
    return HotKeyRef {id};
}

void PortalHotKeys::unregisterHotKey(HotKeyRef ref)
{
    const auto session = sessions_.find(ref.value);
    if (session == sessions_.end()) return;
    session->second->close();
    sessions_.erase(session);
}

void PortalHotKeys::removeHandler(HotKeyHandlerRef ref)
{
    const auto handler = handlers_.find(ref.value);
    if (handler == handlers_.end()) return;
    g_dbus_connection_signal_unsubscribe(bus_, handler->second.subscription);
    handlers_.erase(handler);
}

void PortalHotKeys::onActivated(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                                GVariant* parameters, gpointer data)
{
    const auto* activation = static_cast<Activation*>(data);
    activation->self->activated(activation->handlerId, sender, parameters);
}

// Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options), believed only from
// the portal and only for a shortcut of ours.
void PortalHotKeys::activated(std::uint64_t handlerId, const gchar* sender, GVariant* parameters)
{
    if (sender == nullptr || portalOwner_.empty() || portalOwner_ != sender) return;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
    const gchar* session = nullptr;
    const gchar* shortcut = nullptr;
    g_variant_get_child(parameters, 0, "&o", &session);
    g_variant_get_child(parameters, 1, "&s", &shortcut);
    bool ours = false;
    for (const auto& [id, registration] : sessions_) ours = ours || registration->delivers(session, shortcut);
    if (!ours) return;
    const auto handler = handlers_.find(handlerId);
    if (handler == handlers_.end()) return;
    // A copy, so a handler that removes itself finishes as it began.
    const auto pressed = handler->second.pressed;
    pressed();
}

} // namespace orvanta::gtk
