#pragma once

#include "app/bank_schedule.h"
#include "app/hot_key.h"
#include "app/menu_commands.h"
#include "app/preferences.h"
#include "app/tray_item.h"
#include "app/update_offers.h"
#include "bridges/badge_info.h"
#include "bridges/badge_poller.h"
#include "bridges/bank_sync.h"
#include "bridges/contacts_sync.h"
#include "config/config.h"
#include "config/run_options.h"
#include "ports/cookie_store.h"
#include "ports/environment.h"
#include "ports/global_shortcuts.h"
#include "ports/http_client.h"
#include "ports/launcher_badge.h"
#include "ports/login_items.h"
#include "ports/menu.h"
#include "ports/menu_bar.h"
#include "ports/network_monitor.h"
#include "ports/notifier.h"
#include "ports/pointer_devices.h"
#include "ports/settings.h"
#include "ports/status_item.h"
#include "window/main_window.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// The desktop objects the application works with. All outlive the delegate.
struct AppParts {
    // Which service and which language.
    const Config& config;
    // The user settings, the window's remembered state and the session, which the delegate hands
    // each role that reads or writes them.
    Settings& settings;
    Settings& windowState;
    const Environment& environment;
    Desktop& desktop;
    Scheduler& scheduler;
    Log& log;
    Launcher& launcher;
    SecureRandom& random;
    Dialogs& dialogs;
    // The badge poller's own HTTP session.
    HttpClient& badgeHttp;
    // The web view's persistent cookie store.
    CookieStore& cookies;
    Notifier& notifier;
    // Not in the tray until the launch puts it there.
    StatusItem& statusItem;
    LauncherBadge& launcherBadge;
    LoginItems& loginItems;
    // The desktop's global shortcuts.
    GlobalShortcuts& shortcuts;
    // The update check's own HTTP session, without cookies.
    HttpClient& updateHttp;
    // The application's own menu bar, set once at launch.
    MenuBar& menuBar;
    // The desktop's address books, and the user's decision about handing them over.
    ContactStore& contacts;
    ContactsAccessStore& contactsAccess;
    // Tells when the machine's network comes back.
    NetworkMonitor& network;
    // Whether a touchpad or a touch screen is there to swipe with.
    PointerDevices& pointers;
    // The banking application, its export script and the user's time zone.
    BankDesktop bank;
    // What benchmarks and tests told this run.
    RunOptions options {};
};

// The application's delegate: brings everything up at launch, answers the lifecycle questions and
// carries out the menus' commands. It owns the roles the rest is cut into (the tray item and its
// status menu, the preferences, the update offers and the bank schedule) and hands each question
// to the role it belongs to. It lives as long as the process.
class AppDelegate final : public StatusItemDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    // Creates the badge poller, which reads whether it was primed, and the roles.
    explicit AppDelegate(AppParts parts);

    // Shows the window with the first page on its way; the rest of the launch follows once the
    // engine has started that page's load (bringUpDesktopServices). With "ORVANTA_SMOKE_OPEN"
    // naming a file it also starts the start self-test.
    void applicationDidFinishLaunching();
    // Sets the main menu bar, in the language of the session at this moment, for the whole run.
    void buildMainMenu();
    // The application lives on in the background when its window is closed.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    // Another start, or a click on the launcher, while the application runs: whether the window
    // is hidden or merely behind another application's, it comes to the front.
    void applicationDidReopen();
    // The user came to the application from another one; focus coming back from one of the
    // application's own dialogs is no activation.
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    // Brings the main window to the front and gives it focus.
    void showMain();
    // Addresses handed to the application from outside; sign-in callbacks among them.
    void applicationOpenUrls(const std::vector<std::string>& urls);

    // Ways into the workspace from outside the page: the desktop's launchers and a click on a
    // notification (the application action "open"). Without a path it opens the front office.
    void open(const std::string& path, const std::string& title);

    // Brings the window forward with the workspace's instruction prompt open: the menus' command
    // and the hot key's.
    void openCommand();

    // Carries out a menu entry's action.
    void perform(const MenuAction& action);
    // Serves what a page asked for through the message channel.
    void pageActionHeard(const PageActionKind& action);

    // How a notification posted now is presented: quietly while the user looks at the workspace.
    NotificationPriority notificationPresentation() const;

    // StatusItemDelegate
    void statusMenuNeedsUpdate() override;
    void statusMenuDidChoose(const MenuAction& action) override;

private:
    // The launch's part that the first page does not need: the tray item, the hot key, the
    // notifications, the badge poll, the watch on the network, the update checks and the bank
    // timers.
    void bringUpDesktopServices();
    MainWindow& mainWindow();
    Language language() const;
    void openSection(const Section& section);
    // Opens the case a recent-case entry carries; an entry without one opens the front office.
    void openRecent(const std::optional<PageTarget>& target);

    AppParts parts_;
    std::shared_ptr<MainWindow> main_;
    // Whether the launch's desktop services are up.
    bool servicesUp_ = false;
    // The instruction prompt's global hot key: bound at launch, given back when the application
    // terminates. None while the desktop does not hold it for the application.
    std::unique_ptr<ShortcutBinding> instructionShortcut_;
    std::shared_ptr<BadgePoller> badge_;

    // Only the delegate holds the roles; their late answers and timers hold them weakly, and do
    // nothing once they are gone. They are made in the order of their members, each after what
    // it works with, and go in the reverse order.
    std::shared_ptr<UpdateOffers> updates_;
    std::shared_ptr<ContactsSync> contactsSync_;
    std::shared_ptr<BankSchedule> bankSchedule_;
    std::shared_ptr<TrayItem> tray_;
    std::shared_ptr<Preferences> preferences_;
};

} // namespace orvanta
