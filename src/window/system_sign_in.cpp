// Sign-in with an outside identity provider runs in the system browser with a proof key; the
// ticket it brings back is redeemed in the web view, whose session then is signed in.
#include "config/config.h"
#include "config/contract.h"
#include "window/main_window.h"
#include "window/navigation_policy.h"
#include "window/page_scripts.h"
#include "window/pkce.h"
#include "window/window_constants.h"

#include <utility>

namespace orvanta {
namespace {

// Asks the service, from the signed-out page with its CSRF token, where the browser should start.
std::string handoffScript()
{
    return PageScripts::csrfPost(Contract::authHandoff, "{next}") + "return (await r.json()).url || null;";
}

// The start address with the challenge added to its query, before any fragment.
std::string withChallenge(const std::string& start, const std::string& challenge)
{
    const auto hash = start.find('#');
    std::string address = start.substr(0, hash);
    address += address.find('?') == std::string::npos ? "?" : "&";
    address += "code_challenge=" + challenge + "&code_challenge_method=S256";
    if (hash != std::string::npos) address += start.substr(hash);
    return address;
}

} // namespace

void MainWindow::startSystemLogin(const std::string& next)
{
    webView_->callAsync(handoffScript(), {{"next", next}}, [weak = weak_from_this(), next](const ScriptResult& result) {
        std::optional<Url> start;
        if (result.isString()) start = Url::parse(result.value.get<std::string>());
        // The browser is the only thing a sign-in opens: an answer naming anything else (a local
        // file, another program's scheme) counts as no answer.
        if (start && desktopAddressKind(start->str()) != DesktopAddress::Web) start.reset();
        auto self = weak.lock();
        if (!self) return;
        if (!start) start = Config::url(Contract::authStart, {{"next", next}});
        self->runAuthSession(start->str());
    });
}

void MainWindow::runAuthSession(const std::string& startAddress)
{
    // A sign-in started again before the browser came back (a second click, say) keeps the
    // key: a fresh one would make the first browser tab's ticket unredeemable, and its late
    // callback would use up the newer verifier.
    if (!pkce_) pkce_ = pkcePair(ports_.random);
    // A sign-in the user walks away from must not leave its key for every later one.
    if (pkceExpiry_) pkceExpiry_->cancel();
    pkceExpiry_ = ports_.scheduler.after(MainWindowConstants::signInAbandoned, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->pkce_.reset();
    });
    const std::string address = withChallenge(startAddress, pkce_->challenge);
    noteLaunch(address, ports_.launcher.openUrl(address));
}

void MainWindow::handleSignInCallback(const std::string& address)
{
    if (!pkce_) return;
    const std::string verifier = std::exchange(pkce_, std::nullopt)->verifier;
    if (pkceExpiry_) pkceExpiry_->cancel();
    pkceExpiry_.reset();

    // Only the query counts: a "?" inside the fragment starts nothing.
    const auto parsed = Url::parse(address);
    if (!parsed || !parsed->query()) return;
    const auto items = queryItems(*parsed->query());
    std::optional<std::string> ticket;
    std::optional<std::string> landing;
    for (const auto& item : items) {
        if (item.name == "t" && !ticket) ticket = item.value ? item.value : std::string();
        if (item.name == "next" && !landing) landing = item.value ? item.value : std::string();
    }
    if (!ticket || ticket->empty()) return;
    if (!landing || landing->empty()) landing = std::string(Contract::vorzimmer);

    const Url redeem = Config::url(Contract::authRedeem, {{"t", *ticket}, {"next", *landing}, {"code_verifier", verifier}});
    webView_->load(LoadRequest{redeem.str(), MainWindowConstants::loadTimeout});
    window_->present();
}

} // namespace orvanta
