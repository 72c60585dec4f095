#include "app/app_delegate.h"
#include "config/config.h"
#include "linux/glib_scheduler.h"
#include "linux/gtk_app_shell.h"
#include "linux/gtk_desktop.h"
#include "linux/gtk_dialogs.h"
#include "linux/gtk_environment.h"
#include "linux/gtk_launcher.h"
#include "linux/soup_http_client.h"
#include "posix/json_file_settings.h"
#include "posix/stderr_log.h"
#include "posix/system_random.h"
#include "posix/xdg_autostart.h"
#include "posix/xdg_paths.h"

#include <cstdio>
#include <cstdlib>

namespace orvanta {
namespace {

// Stand-ins for the desktop services whose adapters come next: the badge poll finds no cookies,
// and the tray item, the launcher's badge and notifications show
// nothing. Answers still come later on the main loop, as the ports promise.
class EmptyCookieStore final : public CookieStore {
public:
    explicit EmptyCookieStore(Scheduler& scheduler)
        : scheduler_(scheduler)
    {
    }
    void allCookies(std::function<void(std::vector<Cookie>)> answer) override
    {
        scheduler_.post([answer = std::move(answer)] { answer({}); });
    }

private:
    Scheduler& scheduler_;
};

class SilentNotifier final : public Notifier {
public:
    void post(const Notification&) override {}
};

class HiddenStatusItem final : public StatusItem {
public:
    void setDelegate(std::weak_ptr<StatusItemDelegate>) override {}
    void setIcon(const std::string&, const std::string&) override {}
    void setLabel(const std::string&) override {}
    void setMenu(const std::vector<MenuRow>&) override {}
    void show() override {}
};

class NoLauncherBadge final : public LauncherBadge {
public:
    void update(std::int64_t, bool) override {}
};

} // namespace
} // namespace orvanta

// The application object and its one delegate, for the whole process.
GtkApplication* app = nullptr;
std::shared_ptr<orvanta::AppDelegate> delegate;

int main(int argc, char** argv)
{
    using namespace orvanta;

    // The platform's pieces live as long as the process; nothing is torn down before it ends.
    auto* settings = new posix::JsonFileSettings(posix::xdg::settingsFile());
    auto* windowState = new posix::JsonFileSettings(posix::xdg::windowStateFile());
    auto* environment = new gtk::GtkEnvironment();
    auto* log = new posix::StderrLog();
    auto* scheduler = new gtk::GlibScheduler();
    Config::bind(*settings, *windowState, *environment);

    g_set_prgname("orvanta");
    // Addresses given at start (sign-in callbacks from the browser) reach the running instance.
    app = gtk_application_new(gtk::applicationId, G_APPLICATION_HANDLES_OPEN);
    auto* desktop = new gtk::GtkDesktop(app, {posix::xdg::dataHome() / "orvanta" / "web", posix::xdg::cacheHome() / "orvanta" / "web"});

    auto* launcher = new gtk::GtkLauncher();
    auto* random = new posix::SystemRandom();
    auto* dialogs = new gtk::GtkDialogs(app);
    auto* badgeHttp = new gtk::SoupHttpClient();
    auto* cookies = new EmptyCookieStore(*scheduler);
    auto* notifier = new SilentNotifier();
    auto* statusItem = new HiddenStatusItem();
    auto* launcherBadge = new NoLauncherBadge();
    std::error_code noExecutable;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", noExecutable);
    auto* loginItems = new posix::XdgAutostart(
        posix::xdg::configHome() / "autostart" / (std::string(gtk::applicationId) + ".desktop"),
        posix::autostartEntry(noExecutable ? std::filesystem::path(argv[0]) : executable));
    delegate = std::make_shared<AppDelegate>(AppPorts{*desktop, *scheduler, *log, *launcher, *random, *dialogs,
                                                      *badgeHttp, *cookies, *notifier, *statusItem, *launcherBadge,
                                                      *loginItems});
    gtk::GtkAppShell shell(app, delegate);
    const int status = shell.run(argc, argv);

    // The window, the web view and their engine processes end with the process; tearing them
    // down one by one after the main loop has stopped would only risk calls into a finished toolkit.
    std::fflush(nullptr);
    std::quick_exit(status);
}
