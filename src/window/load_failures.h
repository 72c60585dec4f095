#pragma once

#include "ports/web_view.h"
#include "window/opening_result.h"

#include <functional>
#include <string>

namespace orvanta {

class Config;

// Failed loads: the offline page when nothing of the new page was shown, the end of the opening
// either way, and a reload when the page's process ended.
class LoadFailures final {
public:
    // What the failures work with. The web view outlives them.
    struct Parts {
        // Which service, which language, the settings.
        const Config& config;
        WebView& webView;
        // Ends the running opening with a result.
        std::function<void(OpeningResult result)> endOpening;
        // Gives an address to the desktop's default application for it.
        std::function<void(const std::string& url)> handOff;
    };

    explicit LoadFailures(Parts parts);

    void loadFailed(bool provisional, const NavigationError& error);
    void contentProcessEnded();

private:
    void showOffline(const std::string& message);

    Parts parts_;
};

} // namespace orvanta
