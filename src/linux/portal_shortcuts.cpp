#include "linux/portal_shortcuts.h"

#include "linux/gtk_keys.h"

#include <set>

#include <cctype>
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

// The token of the session that holds the shortcut `id`: the same at every start. KDE Plasma 5.27's
// portal names the desktop's shortcut component by it, and that component keeps its keys when the
// session ends; a session under a new name each start would find the keys held by the last one's
// and get none.
std::string sessionTokenFor(const std::string& id)
{
    std::string token = "orvanta_shortcut_";
    for (const char c : id) token += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    return token;
}

// Whether the portal's list of shortcuts, a(sa{sv}), names `id`.
bool listed(GVariant* shortcuts, const std::string& id)
{
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const gchar* listedId = nullptr;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &listedId, &properties)) {
        const bool ours = id == listedId;
        g_variant_unref(properties);
        if (ours) return true;
    }
    return false;
}

} // namespace

std::string shortcutTrigger(const KeyCombination& keys)
{
    return std::string(keys.control ? "CTRL+" : "") + (keys.alt ? "ALT+" : "") + (keys.shift ? "SHIFT+" : "") +
        (keys.super ? "LOGO+" : "") + keysymName(keys);
}

// The connection and the portal on it, shared by the adapter and its sessions, so that a binding
// may outlive the adapter.
struct PortalShortcuts::Portal {
    explicit Portal(GDBusConnection* connection)
        : bus(G_DBUS_CONNECTION(g_object_ref(connection)))
    {
        watch = g_bus_watch_name_on_connection(bus, portalName, G_BUS_NAME_WATCHER_FLAGS_NONE, onAppeared, onVanished,
                                               this, nullptr);
    }
    ~Portal()
    {
        g_bus_unwatch_name(watch);
        g_object_unref(bus);
    }
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    // Whether a signal comes from the portal itself; from anyone else it is forged.
    bool sent(const gchar* sender) const { return sender != nullptr && !owner.empty() && owner == sender; }

    GDBusConnection* bus;
    guint watch = 0;
    // The unique name that owns the portal's name now.
    std::string owner;
    // The session tokens the live sessions on this connection hold; the portal takes each once.
    std::set<std::string> sessionTokens;

private:
    static void onAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer portal)
    {
        static_cast<Portal*>(portal)->owner = owner;
    }
    static void onVanished(GDBusConnection*, const gchar*, gpointer portal)
    {
        static_cast<Portal*>(portal)->owner.clear();
    }
};

// One binding: a portal session with one shortcut. The portal answers each call twice: the
// call's reply names a Request object, and that object's Response signal carries the outcome,
// possibly much later, once the user has agreed. The Response is subscribed to before the call,
// at the path the portal derives from our token, so that it cannot come before we listen.
// Presses are believed only from the portal itself, for this session and shortcut.
struct PortalShortcuts::Session : std::enable_shared_from_this<Session> {
    enum class Step { CreatingSession, Binding, Bound, Ended };

    Session(std::shared_ptr<Portal> portal, ShortcutRequest request, std::function<void()> pressed,
            std::function<void()> refused)
        : portal(std::move(portal))
        , bus(this->portal->bus)
        , request(std::move(request))
        , pressed(std::move(pressed))
        , refused(std::move(refused))
    {
    }
    ~Session()
    {
        stopAwaiting();
        stopListening();
        releaseToken();
    }

    std::shared_ptr<Portal> portal;
    GDBusConnection* bus;
    ShortcutRequest request;
    std::function<void()> pressed;
    // Called once when the portal does not bind the shortcut after all.
    std::function<void()> refused;
    Step step = Step::CreatingSession;
    // The portal's Activated signal, listened to from the start until the binding is released.
    guint activationSubscription = 0;
    // The Request object whose Response is awaited, while one is.
    std::string requestPath;
    guint responseSubscription = 0;
    // The session's object path: the one our token names, until the portal says which it is.
    std::string sessionPath;
    // The session's token while it is one of the portal's sessionTokens.
    std::string sessionToken;

    void start()
    {
        activationSubscription = g_dbus_connection_signal_subscribe(
            bus, portalName, shortcutsInterface, "Activated", portalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            onActivated, new Weak(weak_from_this()), [](gpointer data) { delete static_cast<Weak*>(data); });
        step = Step::CreatingSession;
        const std::string token = newToken();
        // A second binding of the same shortcut at once cannot have the portal's one session name.
        const std::string stable = sessionTokenFor(request.id);
        const std::string chosenToken = portal->sessionTokens.contains(stable) ? newToken() : stable;
        sessionToken = chosenToken;
        portal->sessionTokens.insert(sessionToken);
        // The session will be there before its answer is: a release in between closes it here.
        sessionPath = objectPathFor("session", sessionToken);
        await(objectPathFor("request", token));
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(sessionToken.c_str()));
        // KDE Plasma 5.27's portal binds the shortcuts it is given here and nowhere else; portals of
        // the interface's final form take them from BindShortcuts and pass over this option.
        g_variant_builder_add(&options, "{sv}", "shortcuts", shortcuts());
        call("CreateSession", g_variant_new("(a{sv})", &options));
    }

    void bind()
    {
        step = Step::Binding;
        const std::string token = newToken();
        await(objectPathFor("request", token));
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        // No parent window: the application may be hidden when it asks.
        call("BindShortcuts", g_variant_new("(o@a(sa{sv})sa{sv})", sessionPath.c_str(), shortcuts(), "", &options));
    }

    // Gives back what the portal holds for this binding. Nothing answers any more, and no press
    // comes.
    void close()
    {
        const bool requestPending = responseSubscription != 0;
        const std::string pending = requestPath;
        stopAwaiting();
        stopListening();
        step = Step::Ended;
        if (requestPending) closeObject(pending, requestInterface);
        if (!sessionPath.empty()) closeObject(sessionPath, sessionInterface);
        // The Close goes before any later CreateSession on this connection, so a new binding may
        // take the name again.
        releaseToken();
        // The application may be on its way out: the calls must have left before it ends.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }

private:
    using Weak = std::weak_ptr<Session>;
    struct CallData {
        Weak session;
        Step step;
    };

    // The one shortcut, as the portal's a(sa{sv}) lists them: a floating reference.
    GVariant* shortcuts() const
    {
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(request.description.c_str()));
        g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                              g_variant_new_string(shortcutTrigger(request.keys).c_str()));
        GVariantBuilder list;
        g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
        g_variant_builder_add(&list, "(sa{sv})", request.id.c_str(), &properties);
        return g_variant_builder_end(&list);
    }

    void releaseToken()
    {
        if (!sessionToken.empty()) portal->sessionTokens.erase(sessionToken);
        sessionToken.clear();
    }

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

    void stopListening()
    {
        if (activationSubscription != 0) g_dbus_connection_signal_unsubscribe(bus, activationSubscription);
        activationSubscription = 0;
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
        releaseToken();
        stopAwaiting();
        step = Step::Ended;
    }

    // The portal will not deliver the shortcut: the session ends, and the application hears it
    // once.
    void refuse()
    {
        if (step == Step::Ended) return;
        end();
        const auto told = std::move(refused);
        refused = nullptr;
        if (told) told();
    }

    static void onReply(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<CallData> call(static_cast<CallData*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        auto self = call->session.lock();
        // A reply to a step the binding has left (or a binding released) changes nothing.
        if (self && self->step == call->step) self->replied(reply);
        if (reply != nullptr) g_variant_unref(reply);
        g_clear_error(&error);
    }

    void replied(GVariant* reply)
    {
        // No portal, or one without global shortcuts: the application goes on without the key.
        if (reply == nullptr) {
            refuse();
            return;
        }
        const gchar* handle = nullptr;
        g_variant_get(reply, "(&o)", &handle);
        // A portal older than the path convention names another object; listen there instead.
        if (responseSubscription != 0 && requestPath != handle) await(handle);
    }

    static void onActivated(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                            GVariant* parameters, gpointer data)
    {
        if (auto self = static_cast<Weak*>(data)->lock()) self->activated(sender, parameters);
    }

    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options), believed only from
    // the portal and only for this session's shortcut once it is bound.
    void activated(const gchar* sender, GVariant* parameters)
    {
        if (!portal->sent(sender)) return;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
        const gchar* session = nullptr;
        const gchar* shortcut = nullptr;
        g_variant_get_child(parameters, 0, "&o", &session);
        g_variant_get_child(parameters, 1, "&s", &shortcut);
        if (step != Step::Bound || sessionPath != session || request.id != shortcut) return;
        // A copy, so an action that releases the binding finishes as it began.
        const auto action = pressed;
        if (action) action();
    }

    static void onResponse(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer data)
    {
        if (auto self = static_cast<Weak*>(data)->lock()) self->responded(sender, parameters);
    }

    void responded(const gchar* sender, GVariant* parameters)
    {
        if (!portal->sent(sender)) return;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
        guint32 response = 2;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        stopAwaiting();
        // 1: the user declined; 2: the portal ended the request otherwise.
        if (response != 0) {
            refuse();
        } else if (step == Step::CreatingSession) {
            // The portal gives the session's object path as a plain string.
            GVariant* handle = g_variant_lookup_value(results, "session_handle", nullptr);
            const bool usable = handle != nullptr &&
                (g_variant_is_of_type(handle, G_VARIANT_TYPE_STRING) ||
                 g_variant_is_of_type(handle, G_VARIANT_TYPE_OBJECT_PATH)) &&
                g_variant_is_object_path(g_variant_get_string(handle, nullptr));
            // A portal that lists the shortcut here has bound it with the session (KDE Plasma
            // 5.27's); its BindShortcuts would only open System Settings, at every start. Any
            // other is asked as the interface says.
            GVariant* created = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
            if (!usable) {
                refuse();
            } else {
                sessionPath = g_variant_get_string(handle, nullptr);
                if (created != nullptr && listed(created, request.id)) {
                    step = Step::Bound;
                } else {
                    bind();
                }
            }
            if (created != nullptr) g_variant_unref(created);
            if (handle != nullptr) g_variant_unref(handle);
        } else if (step == Step::Binding) {
            // The user may have bound it to another trigger, or to none; either way a press of
            // whatever the desktop now has for it comes as an activation. A list of what is bound
            // without it is a refusal all the same.
            GVariant* bound = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
            if (bound != nullptr && !listed(bound, request.id)) {
                refuse();
            } else {
                step = Step::Bound;
            }
            if (bound != nullptr) g_variant_unref(bound);
        }
        g_variant_unref(results);
    }
};

class PortalShortcuts::Binding final : public ShortcutBinding {
public:
    explicit Binding(std::shared_ptr<Session> session)
        : session_(std::move(session))
    {
    }
    ~Binding() override { session_->close(); }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

private:
    std::shared_ptr<Session> session_;
};

PortalShortcuts::PortalShortcuts(GDBusConnection* bus)
    : portal_(bus != nullptr ? std::make_shared<Portal>(bus) : nullptr)
{
}

PortalShortcuts::~PortalShortcuts() = default;

std::unique_ptr<ShortcutBinding> PortalShortcuts::bind(const ShortcutRequest& request, std::function<void()> pressed,
                                                       std::function<void()> refused)
{
    if (!portal_) return nullptr;
    auto session = std::make_shared<Session>(portal_, request, std::move(pressed), std::move(refused));
    session->start();
    return std::make_unique<Binding>(std::move(session));
}

} // namespace orvanta::gtk
