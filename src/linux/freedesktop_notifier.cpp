/*
 * Sends notifications over D-Bus and turns a click on one into the application's "open" action.
 * post does not wait for the server: the reply reaches onNotified, where remember ties the
 * server's number to the application's id and the click's target. onSignal then looks that number
 * up to open the target, or forgets it on closing. shown_, serverIds_ and order_ change together,
 * in remember and forget. Callbacks hold weak references, so one that comes after the Server is
 * gone does nothing to it.
 */
#include "linux/freedesktop_notifier.h"

#include "app/texts.h"
#include "linux/gtk_app_shell.h"

#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace orvanta::gtk {
namespace {

constexpr const char* serverName = "org.freedesktop.Notifications";
constexpr const char* serverPath = "/org/freedesktop/Notifications";
constexpr const char* serverInterface = "org.freedesktop.Notifications";
// The notifications still shown whose click is remembered; the oldest is forgotten past this,
// so that a server that never says it closed them cannot grow the table without end.
constexpr size_t rememberedAtMost = 64;

struct Target {
    std::string path;
    std::string title;
};

} // namespace

// Must be owned by a shared_ptr, as FreedesktopNotifier makes it: otherwise weak_from_this gives
// the callbacks an empty reference and no click is answered.
class FreedesktopNotifier::Server : public std::enable_shared_from_this<Server> {
public:
    Server(GApplication* application, std::string icon, Log& log)
        : application_(application)
        , icon_(std::move(icon))
        , log_(log)
    {
    }

    ~Server()
    {
        // Without a bus there are no subscriptions, so the loop never passes a null connection.
        // Unsubscribing also has GLib free the Weak made for each.
        for (guint subscription : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_, subscription);
        if (bus_ != nullptr) g_object_unref(bus_);
    }

    void post(const Notification& notification)
    {
        if (!listening()) {
            log_.line("Notification not shown: the application is not on the session bus");
            return;
        }
        // A newer notification with the same id takes the place of the one the server still shows.
        const guint32 replaces = serverIdOf(notification.id);

        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        // The default action is what a click on the notification does; servers show no label for it.
        g_variant_builder_add(&actions, "s", "default");
        g_variant_builder_add(&actions, "s", "");
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(applicationId));
        // The urgency hint is a single byte: Low goes out as 0, any other priority as 1, which is
        // normal.
        g_variant_builder_add(&hints, "{sv}", "urgency",
                              g_variant_new_byte(notification.priority == NotificationPriority::Low ? 0 : 1));
        const std::string name(AppTexts::productName);
        // g_variant_new empties both builders into the parameters and the call takes those over,
        // so nothing is freed here. The -1 in the tuple leaves the expiry to the server. Posted
        // passes to onNotified, which deletes it.
        g_dbus_connection_call(
            bus_, serverName, serverPath, serverInterface, "Notify",
            g_variant_new("(susssasa{sv}i)", name.c_str(), replaces, icon_.c_str(), notification.title.c_str(),
                          notification.body.c_str(), &actions, &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, onNotified,
            new Posted {weak_from_this(), notification.id, {notification.openPath, notification.openTitle}});
    }

private:
    using Weak = std::weak_ptr<Server>;
    struct Posted {
        Weak server;
        std::string id;
        Target target;
    };

    // Subscribes to the server's signals on first use, once the application is on the bus.
    bool listening()
    {
        // bus_ doubles as the mark that the signals are subscribed. It stays null while the
        // application has no connection, so the next post tries again.
        if (bus_ != nullptr) return true;
        GDBusConnection* bus = g_application_get_dbus_connection(application_);
        if (bus == nullptr) return false;
        bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
        for (const char* signal : {"ActionInvoked", "NotificationClosed"}) {
            subscriptions_.push_back(g_dbus_connection_signal_subscribe(
                bus_, serverName, serverInterface, signal, serverPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSignal,
                new Weak(weak_from_this()), [](gpointer data) { delete static_cast<Weak*>(data); }));
        }
        return true;
    }

    static void onNotified(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<Posted> posted(static_cast<Posted*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        const auto self = posted->server.lock();
        if (reply == nullptr) {
            if (self) self->log_.line(std::string("Notification not shown: ") + error->message);
            g_error_free(error);
            return;
        }
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        if (self) self->remember(id, posted->id, std::move(posted->target));
    }

    void remember(guint32 serverId, const std::string& id, Target target)
    {
        // Drops the entry being replaced, whether the server kept its number or gave a new one, so
        // the number moves to the newest place in order_. With 64 entries and a new id, order_
        // reaches 65 and the front one goes.
        forget(serverIdOf(id));
        serverIds_[id] = serverId;
        shown_[serverId] = {id, std::move(target)};
        order_.push_back(serverId);
        while (order_.size() > rememberedAtMost) forget(order_.front());
    }

    // 0 stands for unknown: Notify reads it as a new notification, and forget finds no entry under
    // it.
    guint32 serverIdOf(const std::string& id) const
    {
        const auto found = serverIds_.find(id);
        return found != serverIds_.end() ? found->second : 0;
    }

    // Taken by value, because remember passes order_.front(), which the erase below removes.
    // serverIds_ is cleared first, as its key is read from the entry in shown_.
    void forget(guint32 serverId)
    {
        const auto found = shown_.find(serverId);
        if (found == shown_.end()) return;
        serverIds_.erase(found->second.first);
        shown_.erase(found);
        std::erase(order_, serverId);
    }

    // Every application on the bus hears every notification's signals: only the ids this
    // application was given count.
    static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                         GVariant* parameters, gpointer data)
    {
        const auto self = static_cast<Weak*>(data)->lock();
        if (!self) return;
        guint32 serverId = 0;
        if (g_strcmp0(signal, "ActionInvoked") == 0) {
            // Checked first, since g_variant_get needs a matching type. The &s below borrows the
            // string from parameters, so action is not freed.
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
            const gchar* action = nullptr;
            g_variant_get(parameters, "(u&s)", &serverId, &action);
            if (g_strcmp0(action, "default") == 0) self->open(serverId);
        } else {
            // Only the two signals named in listening are subscribed, so this one is
            // NotificationClosed. Its second value, the reason, is skipped.
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
            g_variant_get(parameters, "(uu)", &serverId, nullptr);
            self->forget(serverId);
        }
    }

    void open(guint32 serverId)
    {
        const auto found = shown_.find(serverId);
        if (found == shown_.end()) return;
        // A copy, so the strings outlast any change the action's handler makes to shown_.
        const Target target = found->second.second;
        // The same action a click on a GNotification activates.
        g_action_group_activate_action(G_ACTION_GROUP(application_), "open",
                                       g_variant_new("(ss)", target.path.c_str(), target.title.c_str()));
    }

    GApplication* application_;
    std::string icon_;
    Log& log_;
    GDBusConnection* bus_ = nullptr;
    std::vector<guint> subscriptions_;
    // The server's id of each notification still shown: the application's id and its click.
    std::map<guint32, std::pair<std::string, Target>> shown_;
    std::map<std::string, guint32> serverIds_;
    std::deque<guint32> order_;
};

FreedesktopNotifier::FreedesktopNotifier(GApplication* application, std::string icon, Log& log)
    : server_(std::make_shared<Server>(application, std::move(icon), log))
{
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

void FreedesktopNotifier::post(const Notification& notification)
{
    server_->post(notification);
}

} // namespace orvanta::gtk
