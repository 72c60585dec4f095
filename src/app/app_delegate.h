#pragma once

#include "app/hot_key.h"
#include "app/menu_commands.h"
#include "app/update_check.h"
#include "app/update_offer.h"
#include "app/updater.h"
#include "bridges/badge_info.h"
#include "bridges/badge_poller.h"
#include "bridges/bank_sync.h"
#include "bridges/contacts_sync.h"
#include "config/config.h"
#include "config/run_options.h"
#include "ports/cookie_store.h"
#include "ports/global_shortcuts.h"
#include "ports/http_client.h"
#include "ports/launcher_badge.h"
#include "ports/login_items.h"
#include "ports/menu.h"
#include "ports/menu_bar.h"
#include "ports/notifier.h"
#include "ports/status_item.h"
#include "window/main_window.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// The desktop objects the application works with. All outlive the delegate.
struct AppPorts {
    // Which service, which language, the settings and the window's remembered state.
    const Config& config;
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
    // The banking application, its export script and the user's time zone.
    BankDesktop bank;
    // What benchmarks and tests told this run.
    RunOptions options {};
};

struct StatusMenuState;

// The application's delegate: brings everything up at launch, answers the lifecycle questions and
// carries out the menus' commands. It lives as long as the process.
class AppDelegate final : public StatusItemDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    // Creates the badge poller, which reads whether it was primed.
    explicit AppDelegate(AppPorts ports);

    // Shows the window with the first page on its way; the rest of the launch follows once the
    // engine has started that page's load (bringUpDesktopServices).
    void applicationDidFinishLaunching();
    // Sets the main menu bar, in the language of the session at this moment, for the whole run.
    void buildMainMenu();
    // The start self-test: with "ORVANTA_SMOKE_OPEN" naming a file, opens a case a few seconds
    // after launch and saves a picture of the window while it loads. Nothing without it.
    void smokeOpen();
    // The application lives on in the background when its window is closed.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    // Another start, or a click on the launcher, while the application runs.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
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

    // The menu commands, each opening a section of the workspace in the main window.
    void openVorzimmer();
    void openInbox();
    void openCalendar();
    void openSettings();
    void openContacts();
    void openNetwork();
    void openInvoices();
    // Opens the case a recent-case entry carries; an entry without one opens the front office.
    void openRecent(const nlohmann::json& represented);
    void openCommand();
    void goBack();
    void goForward();
    void reload();
    void zoomIn();
    void zoomOut();
    void zoomReset();

    // The preferences.
    void toggleLogin();
    void toggleNotify();
    void toggleDownloadAsk();
    void chooseDownloadDir();

    // The application's own check for a newer version: starts one request for the service's
    // version record and returns at once. Nothing it meets is shown; what it finds is `update`.
    void checkForUpdate();
    // The updater, asked to check now and tell the user (the main menu's "Check for Updates …").
    void checkUpdates();
    // The status menu's update entry: the same as `checkUpdates`.
    void openUpdate();

    // Carries out a menu entry's action.
    void perform(const MenuAction& action);
    // Serves what a page asked for through the message channel.
    void pageRequested(const PageRequestKind& request);
    // Starts a bank reconciliation in the main window's page.
    void syncBank(bool manual);

    // The badge hook: every answer of the badge poller, or nothing after a failed poll.
    void badgeDidUpdate(const std::optional<BadgeInfo>& badge);
    // How a notification posted now is presented: quietly while the user looks at the workspace.
    NotificationPriority notificationPresentation() const;

    // StatusItemDelegate
    void statusMenuNeedsUpdate() override;
    void statusMenuDidChoose(const MenuAction& action) override;

    // The one main window, from launch on.
    const std::shared_ptr<MainWindow>& main() const { return main_; }
    // The service's last badge answer, and the newer version it offers, if any.
    const std::optional<BadgeInfo>& last() const { return last_; }
    const std::optional<UpdateOffer>& update() const { return update_; }
    BadgePoller& badge() { return *badge_; }
    Updater& updater() { return *updater_; }

private:
    // The launch's part that the first page does not need: the tray item, the hot key, the
    // notifications, the badge poll, the update checks and the bank timers.
    void bringUpDesktopServices();
    MainWindow& mainWindow();
    Language language() const;
    void openSection(const Section& section);
    StatusMenuState statusMenuState() const;
    // Sets the status menu's rows when anything they show has changed since they were last set.
    void refreshStatusMenu();
    // The update check at launch, and again every six hours.
    void startUpdateChecks();
    // The automatic bank reconciliations: after a minute and a half, and every three hours.
    void startBankTimers();
    // One firing of the bank timers: a reconciliation when the user has them switched on now.
    void bankTimerFired();
    // Offers the record's version when it is newer than the running one, and withdraws the offer
    // when it is not.
    void decideUpdate(const VersionRecord& record);

    AppPorts ports_;
    std::shared_ptr<MainWindow> main_;
    // None until the launch puts the item into the tray.
    StatusItem* statusItem_ = nullptr;
    // Whether the launch's desktop services are up.
    bool servicesUp_ = false;
    // The instruction prompt's global hot key: bound at launch, given back when the application
    // terminates. None while the desktop does not hold it for the application.
    std::unique_ptr<ShortcutBinding> instructionShortcut_;
    std::shared_ptr<BadgePoller> badge_;
    std::optional<BadgeInfo> last_;
    std::optional<UpdateOffer> update_;
    std::shared_ptr<Updater> updater_;
    std::shared_ptr<ContactsSync> contactsSync_;
    std::shared_ptr<BankSync> bank_;
    // What the tray item was last given.
    std::vector<MenuRow> statusRows_;
    std::string trayLabel_;
    std::string trayIcon_;
};

} // namespace orvanta
