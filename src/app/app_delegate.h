#pragma once

#include "app/hot_key.h"
#include "bridges/badge_info.h"
#include "bridges/badge_poller.h"
#include "window/main_window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

using AppPorts = MainWindowPorts;

// The tray item and the software updater join with their features; until then the delegate keeps
// their places empty.
class StatusItem;
class Updater;

// A newer version of the application that the service offers.
struct UpdateOffer {
    std::string version;
    std::string url;
};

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

    std::shared_ptr<MainWindow> main;
    std::shared_ptr<StatusItem> statusItem;
    HotKey hotKey;
    BadgePoller badge;
    std::optional<BadgeInfo> last;
    std::optional<UpdateOffer> update;
    std::shared_ptr<Updater> updater;

private:
    AppPorts ports_;
};

} // namespace orvanta
