#pragma once

#include "ports/launcher.h"
#include "ports/log.h"
#include "ports/scheduler.h"
#include "ports/secure_random.h"
#include "ports/web_view.h"
#include "ports/window.h"
#include "window/opening_result.h"
#include "window/pkce.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvanta {

class Config;

// Sign-in with an outside identity provider runs in the system browser with a proof key; the
// ticket it brings back is redeemed in the web view, whose session then is signed in.
class SystemSignIn final : public std::enable_shared_from_this<SystemSignIn> {
public:
    // What the sign-in works with. All outlive it.
    struct Parts {
        // Which service and which language.
        const Config& config;
        WebView& webView;
        Window& window;
        Scheduler& scheduler;
        SecureRandom& random;
        Launcher& launcher;
        Log& log;
        // Ends the running opening with a result.
        std::function<void(OpeningResult result)> endOpening;
    };

    explicit SystemSignIn(Parts parts);

    // The longest start address, in characters, that the service's hand-off may name. A longer
    // one counts as no answer, and the browser starts at the sign-in start page.
    static constexpr std::size_t handoffAddressLimit = 8 * 1024;
    // Asks the service, from the signed-out page with its CSRF token, where the browser should
    // start. The body of an async function with the argument "next"; returns the address or null.
    static std::string handoffScript();

    // Signs in through the system browser from a sign-in address of the service. The page stays
    // where it is, so a running opening ends here.
    void start(const std::string& next);
    // The identity flow came back to the application with this address. Without a sign-in of
    // ours under way it is dropped: otherwise any program could sign the window into an account
    // of its choosing. One without a ticket is dropped too, and the sign-in stays under way.
    void handleCallback(const std::string& address);
    bool isUnderWay() const { return pkce_.has_value(); }

private:
    void runAuthSession(const std::string& startAddress);

    Parts parts_;
    // The proof key of the sign-in under way, if any. A callback names no sign-in, so every
    // sign-in started while one is under way shares its key: whichever the browser finishes
    // is redeemed with the verifier its ticket was issued for.
    std::optional<PkcePair> pkce_;
    std::shared_ptr<Cancellable> pkceExpiry_;
    // The last sign-in's key expired and no sign-in began since: a ticket coming back now is
    // that sign-in's, too late to be redeemed.
    bool expired_ = false;
};

} // namespace orvanta
