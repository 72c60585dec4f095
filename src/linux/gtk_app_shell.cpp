#include "linux/gtk_app_shell.h"

#include "app/desktop_keybindings.h"
#include "linux/gtk_desktop.h"

#include <glib-unix.h>

namespace orvanta::gtk {

GtkAppShell::GtkAppShell(GtkApplication* application, std::weak_ptr<AppDelegate> delegate)
    : application_(application)
    , delegate_(std::move(delegate))
{
    g_signal_connect(application_, "startup", G_CALLBACK(onStartup), this);
    g_signal_connect(application_, "activate", G_CALLBACK(onActivate), this);
    g_signal_connect(application_, "shutdown", G_CALLBACK(onShutdown), this);
    g_signal_connect(application_, "open", G_CALLBACK(onOpen), this);
    g_signal_connect(application_, "window-added", G_CALLBACK(onWindowAdded), this);
    // The command a desktop runs for the hot key where it keeps the key in its own settings.
    g_application_add_main_option(G_APPLICATION(application_), openCommandOption, 0, G_OPTION_FLAG_NONE,
                                  G_OPTION_ARG_NONE, "Open the instruction prompt of the running instance", nullptr);
    g_signal_connect(application_, "handle-local-options", G_CALLBACK(onLocalOptions), this);
}

// "--open-command" hands the instruction prompt to the running instance as its `openCommand`
// action, and ends. With no instance running it is a plain start: the press that ran it came
// from a keybinding that a killed run left behind, and the window the user asked for comes.
gint GtkAppShell::onLocalOptions(GApplication* application, GVariantDict* options, gpointer)
{
    if (!g_variant_dict_contains(options, openCommandOption)) return -1;
    GError* error = nullptr;
    if (!g_application_register(application, nullptr, &error)) {
        g_printerr("%s\n", error->message);
        g_error_free(error);
        return 1;
    }
    if (!g_application_get_is_remote(application)) return -1;
    g_action_group_activate_action(G_ACTION_GROUP(application), "openCommand", nullptr);
    // The call must have left before this process ends.
    if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return 0;
}

int GtkAppShell::run(int argc, char** argv)
{
    return g_application_run(G_APPLICATION(application_), argc, argv);
}

// Runs in the first instance only; later starts go to `activate` over the session bus.
void GtkAppShell::onStartup(GApplication* application, gpointer data)
{
    auto* self = static_cast<GtkAppShell*>(data);
    self->launchActivationPending_ = (g_application_get_flags(application) & G_APPLICATION_IS_SERVICE) == 0;
    // The application holds itself, so hiding its only window never ends it.
    g_application_hold(application);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, onTerminateSignal, application);
    if (auto delegate = self->delegate_.lock()) delegate->applicationDidFinishLaunching();
    self->addActions();
}

// Ways into the workspace from outside the page, reachable over the session bus: "open" with a
// path and a title, and "openCommand" for the instruction prompt.
void GtkAppShell::addActions()
{
    GSimpleAction* open = g_simple_action_new("open", G_VARIANT_TYPE("(ss)"));
    g_signal_connect(open, "activate", G_CALLBACK(onOpenAction), this);
    g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(open));
    g_object_unref(open);

    GSimpleAction* openCommand = g_simple_action_new("openCommand", nullptr);
    g_signal_connect(openCommand, "activate", G_CALLBACK(onOpenCommandAction), this);
    g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(openCommand));
    g_object_unref(openCommand);
}

void GtkAppShell::onOpenAction(GSimpleAction*, GVariant* parameter, gpointer data)
{
    auto* self = static_cast<GtkAppShell*>(data);
    const gchar* path = nullptr;
    const gchar* title = nullptr;
    g_variant_get(parameter, "(&s&s)", &path, &title);
    if (auto delegate = self->delegate_.lock()) delegate->open(path, title);
}

void GtkAppShell::onOpenCommandAction(GSimpleAction*, GVariant*, gpointer data)
{
    auto* self = static_cast<GtkAppShell*>(data);
    if (auto delegate = self->delegate_.lock()) delegate->openCommand();
}

void GtkAppShell::onActivate(GApplication*, gpointer data)
{
    auto* self = static_cast<GtkAppShell*>(data);
    // The launch's own activation comes after the launch has shown the window already; every
    // other one is another start of the application: a reopen.
    if (self->launchActivationPending_) {
        self->launchActivationPending_ = false;
        return;
    }
    if (auto delegate = self->delegate_.lock()) delegate->applicationDidReopen();
}

void GtkAppShell::onOpen(GApplication*, GFile** files, gint count, const gchar*, gpointer data)
{
    auto* self = static_cast<GtkAppShell*>(data);
    std::vector<std::string> uris;
    for (gint i = 0; i < count; ++i) {
        gchar* uri = g_file_get_uri(files[i]);
        if (uri != nullptr) uris.emplace_back(uri);
        g_free(uri);
    }
    // A start with addresses is no reopen, but the launch's own activation is then not coming.
    self->launchActivationPending_ = false;
    if (auto delegate = self->delegate_.lock()) delegate->applicationOpenUrls(uris);
}

void GtkAppShell::onShutdown(GApplication*, gpointer data)
{
    auto* self = static_cast<GtkAppShell*>(data);
    if (auto delegate = self->delegate_.lock()) delegate->applicationWillTerminate();
}

void GtkAppShell::onWindowAdded(GtkApplication*, GtkWindow* window, gpointer data)
{
    g_signal_connect(window, "notify::is-active", G_CALLBACK(onWindowActive), data);
}

// The application becomes active when one of its windows gets the focus while none had it: the
// user came from another application. Focus moving between its own windows (a dialog closing and
// the main window taking the focus back) is no activation.
void GtkAppShell::onWindowActive(GObject* window, GParamSpec*, gpointer data)
{
    auto* self = static_cast<GtkAppShell*>(data);
    if (!gtk_window_is_active(GTK_WINDOW(window))) {
        // The focus may be on its way to another window of ours: the display server tells the
        // new window a moment after the old one, so look only once that moment has passed.
        if (self->inactiveCheck_ == 0) self->inactiveCheck_ = g_timeout_add(focusSettleMillis, onFocusSettled, self);
        return;
    }
    if (self->inactiveCheck_ != 0) {
        g_source_remove(self->inactiveCheck_);
        self->inactiveCheck_ = 0;
    }
    if (self->active_) return;
    self->active_ = true;
    if (auto delegate = self->delegate_.lock()) delegate->applicationDidBecomeActive();
}

gboolean GtkAppShell::onFocusSettled(gpointer data)
{
    auto* self = static_cast<GtkAppShell*>(data);
    self->inactiveCheck_ = 0;
    self->active_ = self->hasActiveWindow();
    return G_SOURCE_REMOVE;
}

bool GtkAppShell::hasActiveWindow() const
{
    for (GList* item = gtk_application_get_windows(application_); item != nullptr; item = item->next) {
        if (gtk_window_is_active(GTK_WINDOW(item->data))) return true;
    }
    return false;
}

gboolean GtkAppShell::onTerminateSignal(gpointer application)
{
    g_application_quit(G_APPLICATION(application));
    return G_SOURCE_CONTINUE;
}

} // namespace orvanta::gtk
