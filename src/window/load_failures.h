#pragma once

#include "ports/scheduler.h"
#include "ports/web_view.h"
#include "window/opening_result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

class Config;

// Failed loads: the offline page when nothing of the new page was shown, the end of the opening
// either way, and a reload when the page's process ended. While the offline page shows, a sign
// that the service can be reached again loads the start page again, as a browser does.
class LoadFailures final : public std::enable_shared_from_this<LoadFailures> {
public:
    // What the failures work with. The web view outlives them.
    struct Parts {
        // Which service and which language.
        const Config& config;
        WebView& webView;
        Scheduler& scheduler;
        // Resolves a path against the service's base URL and loads it, as the retry link does.
        std::function<void(std::string_view path)> load;
        // Ends the running opening with a result.
        std::function<void(OpeningResult result)> endOpening;
        // Gives an address to the desktop's default application for it.
        std::function<void(const std::string& url)> handOff;
    };

    explicit LoadFailures(Parts parts);

    void loadFailed(bool provisional, const NavigationError& error);
    void contentProcessEnded();
    // A page of the web view was committed: the offline page itself or one that replaces it.
    void loadCommitted();
    // The service answered, or the network came back. While the offline page shows, the start
    // page is loaded again: at once, or once a few seconds have passed since the last try. A
    // load under way (a try of its own, or the user's) is left to end by itself.
    void serviceReachable();
    bool showsOfflinePage() const { return offline_; }

private:
    void showOffline(const std::string& message);
    void retry();

    Parts parts_;
    bool offline_ = false;
    // When the start page was last tried from the offline page.
    std::optional<TimePoint> lastRetry_;
    // The try that waits for the pause since the last one to end.
    std::shared_ptr<Cancellable> pendingRetry_;
};

} // namespace orvanta
