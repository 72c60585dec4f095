#pragma once

#include "app/hot_key.h"
#include "app/update_offer.h"
#include "bridges/badge_info.h"
#include "bridges/badge_poller.h"
#include "window/main_window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// The desktop objects the application works with. All outlive the delegate.
struct AppPorts {
    Desktop& desktop;
    Scheduler& scheduler;
    Log& log;
    Launcher& launcher;
    SecureRandom& random;
    Dialogs& dialogs;
};

// The tray item and the software updater join with their features; until then the delegate keeps
// their places empty.
class StatusItem;
class Updater;

// The application's delegate: brings everything up at launch and answers the lifecycle
// questions. It lives as long as the process.
class AppDelegate final : public std::enable_shared_from_this<AppDelegate> {
public:
    explicit AppDelegate(AppPorts ports);

    void applicationDidFinishLaunching();
    // The application lives on in the background when its window is closed.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    // Another start, or a click on the launcher, while the application runs.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    // Brings the main window to the front and gives it focus.
    void showMain();
    // Addresses handed to the application from outside; sign-in callbacks among them.
    void applicationOpenUrls(const std::vector<std::string>& urls);

    // Ways into the workspace from outside the page (the desktop's launchers and notifications).
    void open(const std::string& path, const std::string& title);
    void openCommand();

    // The one main window, from launch on.
    const std::shared_ptr<MainWindow>& main() const { return main_; }
    // The service's last badge answer, and the newer version it offers, if any.
    const std::optional<BadgeInfo>& last() const { return last_; }
    const std::optional<UpdateOffer>& update() const { return update_; }

private:
    AppPorts ports_;
    std::shared_ptr<MainWindow> main_;
    std::shared_ptr<StatusItem> statusItem_;
    HotKey hotKey_;
    BadgePoller badge_;
    std::optional<BadgeInfo> last_;
    std::optional<UpdateOffer> update_;
    std::shared_ptr<Updater> updater_;
};

} // namespace orvanta
