#pragma once

#include "app/app_delegate.h"

#include <gtk/gtk.h>

#include <memory>

namespace orvanta::gtk {

// The single instance on the session bus: a second start activates the running one.
inline constexpr const char* applicationId = "app.orvanta.Desktop";

// Translates the GtkApplication's lifecycle into the application delegate's calls.
class GtkAppShell {
public:
    GtkAppShell(GtkApplication* application, std::weak_ptr<AppDelegate> delegate);
    GtkAppShell(const GtkAppShell&) = delete;
    GtkAppShell& operator=(const GtkAppShell&) = delete;

    int run(int argc, char** argv);

private:
    static void onStartup(GApplication*, gpointer self);
    static void onActivate(GApplication*, gpointer self);
    static void onShutdown(GApplication*, gpointer self);
    static void onOpen(GApplication*, GFile** files, gint count, const gchar* hint, gpointer self);
    static void onWindowAdded(GtkApplication*, GtkWindow* window, gpointer self);
    static void onWindowActive(GObject* window, GParamSpec*, gpointer self);
    static gboolean onFocusSettled(gpointer self);
    static gboolean onTerminateSignal(gpointer application);
    static void onOpenAction(GSimpleAction*, GVariant* parameter, gpointer self);
    static void onOpenCommandAction(GSimpleAction*, GVariant*, gpointer self);
    static gint onLocalOptions(GApplication*, GVariantDict* options, gpointer self);
    void addActions();

    bool hasActiveWindow() const;

    GtkApplication* application_;
    std::weak_ptr<AppDelegate> delegate_;
    // Whether the launch's own activation is still to come: only a start from the command line
    // has one. A start by the bus for an action (a notification clicked while the application
    // was not running) has none, and its first activation is already a reopen.
    bool launchActivationPending_ = false;
    // Whether one of the application's windows has the focus.
    bool active_ = false;
    guint inactiveCheck_ = 0;
    // How long the focus may be between two of the application's windows.
    static constexpr guint focusSettleMillis = 250;
};

} // namespace orvanta::gtk
