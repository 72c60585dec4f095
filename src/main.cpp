#include "app/app_delegate.h"
#include "config/config.h"
#include "platform/gtk/glib_scheduler.h"
#include "platform/gtk/gtk_app_shell.h"
#include "platform/gtk/gtk_desktop.h"
#include "platform/gtk/gtk_dialogs.h"
#include "platform/gtk/gtk_environment.h"
#include "platform/gtk/gtk_launcher.h"
#include "platform/posix/json_file_settings.h"
#include "platform/posix/stderr_log.h"
#include "platform/posix/system_random.h"
#include "platform/posix/xdg_paths.h"

#include <cstdio>
#include <cstdlib>

// The application object and its one delegate, for the whole process.
GtkApplication* app = nullptr;
std::shared_ptr<orvanta::AppDelegate> delegate;

int main(int argc, char** argv)
{
    using namespace orvanta;

    // The platform's pieces live as long as the process; nothing is torn down before it ends.
    auto* settings = new JsonFileSettings(xdg::settingsFile());
    auto* windowState = new JsonFileSettings(xdg::windowStateFile());
    auto* environment = new gtk::GtkEnvironment();
    auto* log = new StderrLog();
    auto* scheduler = new gtk::GlibScheduler();
    Config::bind(*settings, *windowState, *environment);

    g_set_prgname("orvanta");
    // Addresses given at start (sign-in callbacks from the browser) reach the running instance.
    app = gtk_application_new(gtk::applicationId, G_APPLICATION_HANDLES_OPEN);
    auto* desktop = new gtk::GtkDesktop(app, {xdg::dataHome() / "orvanta" / "web", xdg::cacheHome() / "orvanta" / "web"});

    auto* launcher = new gtk::GtkLauncher();
    auto* random = new SystemRandom();
    auto* dialogs = new gtk::GtkDialogs(app);
    delegate = std::make_shared<AppDelegate>(
        AppPorts{*desktop, *scheduler, *log, *launcher, *random, *dialogs});
    gtk::GtkAppShell shell(app, delegate);
    const int status = shell.run(argc, argv);

    // The window, the web view and their engine processes end with the process; tearing them
    // down one by one after the main loop has stopped would only risk calls into a finished toolkit.
    std::fflush(nullptr);
    std::quick_exit(status);
}
