#include "app/app_delegate.h"
#include "app/desktop_keybindings.h"
#include "config/config.h"
#include "config/run_options.h"
#include "linux/app_indicator_status_item.h"
#include "linux/desktop_applications.h"
#include "linux/desktop_shortcuts.h"
#include "linux/freedesktop_notifier.h"
#include "linux/gdk_pointer_devices.h"
#include "linux/gio_network_monitor.h"
#include "linux/gio_script_runner.h"
#include "linux/glib_scheduler.h"
#include "linux/gnotification_notifier.h"
#include "linux/gtk_app_shell.h"
#include "linux/gtk_desktop.h"
#include "linux/gtk_dialogs.h"
#include "linux/gtk_environment.h"
#include "linux/gtk_launcher.h"
#include "linux/gtk_menu_bar.h"
#include "linux/launcher_entry_badge.h"
#include "linux/loaded_contact_store.h"
#include "linux/soup_http_client.h"
#include "linux/web_sandbox.h"
#include "linux/webkit_cookie_store.h"
#include "posix/contacts_access_file.h"
#include "posix/json_file_settings.h"
#include "posix/libplist_reader.h"
#include "posix/posix_local_time.h"
#include "posix/stderr_log.h"
#include "posix/system_random.h"
#include "posix/xdg_autostart.h"
#include "posix/xdg_paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The icon folder that holds the tray's icons of our own, a theme of its own that a host can
// search alone. A program started from the build tree finds it in the build tree; an installed
// one in its own installation, reached from the program's folder, so that an installation under
// any prefix, or a package unpacked elsewhere, shows them although the desktop's data folders do
// not name it. Empty leaves the tray host to look in the desktop's icon theme.
std::filesystem::path trayIconFolder(const std::filesystem::path& executable)
{
    const std::filesystem::path folder = executable.parent_path();
    if (folder == std::filesystem::path(ORVANTA_BUILD_TREE)) return ORVANTA_BUILD_TRAY_ICONS;
    const std::filesystem::path installed = (folder / ORVANTA_INSTALLED_ICONS).lexically_normal();
    std::error_code error;
    return std::filesystem::is_directory(installed / "hicolor", error) ? installed : std::filesystem::path();
}

// The folder of the program's modules: the build tree's for a program started there, else the
// one of its own installation.
std::filesystem::path moduleFolder(const std::filesystem::path& executable)
{
    const std::filesystem::path folder = executable.parent_path();
    if (folder == std::filesystem::path(ORVANTA_BUILD_TREE)) return ORVANTA_BUILD_MODULES;
    return (folder / ORVANTA_INSTALLED_MODULES).lexically_normal();
}

// The application's icon for its notifications: the build tree's file for a program started
// there, whose icon no theme holds; the installed theme's otherwise.
std::string applicationIcon(const std::filesystem::path& executable)
{
    if (executable.parent_path() == std::filesystem::path(ORVANTA_BUILD_TREE)) return ORVANTA_BUILD_APP_ICON;
    return orvanta::gtk::applicationId;
}

// The application's notifications go the way the desktop takes them (notificationRoute).
orvanta::Notifier* newNotifier(GApplication* application, const std::string& icon, orvanta::Log& log)
{
    using namespace orvanta;
    if (notificationRoute(gtk::notificationDesktop()) == NotificationRoute::ApplicationService) {
        return new gtk::GNotificationNotifier(application, icon);
    }
    log.line("Notifications go to the notification server directly: the desktop has no application notification "
             "service that knows the desktop entry " +
             std::string(gtk::applicationId) + ".desktop");
    return new gtk::FreedesktopNotifier(application, icon, log);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvanta;

    // The platform's pieces live as long as the process; nothing is torn down before it ends.
    auto* log = new posix::StderrLog();
    auto* environment = new gtk::GtkEnvironment();
    // Before anything looks for the session bus, and before any thread could read the
    // environment while it changes.
    gtk::settleSessionBus(*log, environment->variable("DBUS_SESSION_BUS_ADDRESS"));
    const RunOptions options =
        readRunOptions([environment](std::string_view name) { return environment->variable(name); });
    // The trial run of the sandbox runs while the toolkit starts. A start that hands the
    // instruction prompt to the running instance (the hot key's command on GNOME) shows no page
    // and ends at once, so it runs the trial only if it finds no instance and becomes one.
    const bool mayHandOver = std::any_of(
        argv + 1, argv + argc, [](const char* argument) { return argument == std::string("--") + openCommandOption; });
    auto sandboxed = mayHandOver
        ? std::function<bool()>([log, probe = options.sandboxProbe] { return gtk::checkWebSandbox(*log, probe)(); })
        : gtk::checkWebSandbox(*log, options.sandboxProbe);
    auto* settings = new posix::JsonFileSettings(posix::xdg::settingsFile(), log);
    auto* windowState = new posix::JsonFileSettings(posix::xdg::windowStateFile(), log);
    auto* scheduler = new gtk::GlibScheduler();
    const auto* config = new Config(*settings, *environment, log);

    g_set_prgname("orvanta");
    // Addresses given at start (sign-in callbacks from the browser) reach the running instance.
    GtkApplication* app = gtk_application_new(gtk::applicationId, G_APPLICATION_HANDLES_OPEN);
    auto* desktop = new gtk::GtkDesktop(
        app, {posix::xdg::dataHome() / "orvanta" / "web", posix::xdg::cacheHome() / "orvanta" / "web"},
        std::move(sandboxed));

    auto* launcher = new gtk::GtkLauncher();
    auto* random = new posix::SystemRandom();
    auto* dialogs = new gtk::GtkDialogs(app);
    auto* badgeHttp = new gtk::SoupHttpClient();
    // The update check's session is another one, so that neither request waits for the other.
    auto* updateHttp = new gtk::SoupHttpClient();
    auto* cookies = new gtk::WebKitCookieStore([desktop] { return desktop->cookieManager(); });
    std::error_code noExecutable;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", noExecutable);
    auto* notifier = newNotifier(G_APPLICATION(app), applicationIcon(executable), *log);
    auto* statusItem =
        new gtk::AppIndicatorStatusItem(noExecutable ? std::filesystem::path() : trayIconFolder(executable));
    auto* launcherBadge = new gtk::LauncherEntryBadge(G_APPLICATION(app));
    auto* loginItems =
        new posix::XdgAutostart(posix::xdg::configHome() / "autostart" / (std::string(gtk::applicationId) + ".desktop"),
                                posix::autostartEntry(noExecutable ? std::filesystem::path(argv[0]) : executable));
    auto* shortcuts = new gtk::DesktopShortcuts(G_APPLICATION(app), noExecutable ? std::filesystem::path() : executable,
                                                *log, options.customKeybindings);
    auto* menuBar = new gtk::GtkAppMenuBar(app);
    auto* contacts = new gtk::LoadedContactStore(
        moduleFolder(noExecutable ? std::filesystem::path(argv[0]) : executable) / "address-book.so", *log);
    auto* contactsAccess = new posix::ContactsAccessFile(posix::xdg::contactsAccessFile());
    auto* network = new gtk::GioNetworkMonitor();
    auto* pointers = new gtk::GdkPointerDevices();
    const BankDesktop bank {*new gtk::DesktopApplications(), *new gtk::GioScriptRunner(), *new posix::LibplistReader(),
                            *new posix::PosixLocalTime()};
    // The application's one delegate, for the whole process.
    const auto delegate = std::make_shared<AppDelegate>(
        AppParts {*config,        *settings,   *windowState, *environment, *desktop, *scheduler, *log,
                  *launcher,      *random,     *dialogs,     *badgeHttp,   *cookies, *notifier,  *statusItem,
                  *launcherBadge, *loginItems, *shortcuts,   *updateHttp,  *menuBar, *contacts,  *contactsAccess,
                  *network,       *pointers,   bank,         options});
    gtk::GtkAppShell shell(app, delegate);
    const int status = shell.run(argc, argv);

    // The window, the web view and their engine processes end with the process; tearing them
    // down one by one after the main loop has stopped would only risk calls into a finished toolkit.
    std::fflush(nullptr);
    std::quick_exit(status);
}
