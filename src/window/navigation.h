#pragma once

#include "ports/launcher.h"
#include "ports/log.h"
#include "ports/navigation.h"
#include "ports/scheduler.h"
#include "ports/web_view.h"
#include "window/navigation_policy.h"

#include <functional>
#include <optional>
#include <string>

namespace orvanta {

class Config;

// Logs an address that no application of the desktop took. Nobody else is told: the page stays
// where it was either way.
void noteLaunch(Log& log, const std::string& address, const LaunchFailure& failure);

// What stays in the window: the service's own pages. Other sites and mail or phone links go to
// the desktop's default application, local addresses nowhere; sign-in paths go to the system
// browser; no second window opens.
class Navigation final {
public:
    // What the navigation works with. All outlive it.
    struct Parts {
        // Which service and which language.
        const Config& config;
        Launcher& launcher;
        Log& log;
        Scheduler& scheduler;
        WebView& webView;
        // Downloads an address with the page's session and opens the file when done.
        std::function<void(const std::string& url)> downloadAndOpen;
        // Signs in through the system browser from a sign-in address of the service.
        std::function<void(const std::string& next)> signIn;
    };

    explicit Navigation(Parts parts);

    PolicyAnswer decidePolicy(const NavigationAction& action);
    PolicyAnswer decidePolicy(const NavigationResponse& response);
    void newWindowRequested(const std::optional<std::string>& url);
    // Gives the address to the desktop's default application for it, unless the same click
    // handed one over already.
    void handOff(const std::string& url);

    // The user opened a workspace page from outside the page: the next address handed over
    // is another click's.
    void userOpened() { handOffPace_.reset(); }

private:
    void refuse(const std::string& url);

    Parts parts_;
    HandOffPace handOffPace_;
};

} // namespace orvanta
