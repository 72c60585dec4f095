#include "window/system_sign_in.h"

#include "config/config.h"
#include "config/contract.h"
#include "window/navigation.h"
#include "window/navigation_policy.h"
#include "window/page_scripts.h"
#include "window/window_constants.h"

#include <chrono>
#include <string>
#include <utility>

namespace orvanta {
namespace {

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

// What a callback brings back: the ticket to redeem and the page to land on.
struct Callback {
    std::string ticket;
    std::string landing;
};

// Nothing without a ticket. Only the query counts: a "?" inside the fragment starts nothing.
std::optional<Callback> readCallback(const std::string& address)
{
    const auto parsed = Url::parse(address);
    if (!parsed || !parsed->query()) return std::nullopt;
    std::optional<std::string> ticket;
    std::optional<std::string> landing;
    for (const auto& item : queryItems(*parsed->query())) {
        if (item.name == "t" && !ticket) ticket = item.value ? item.value : std::string();
        if (item.name == "next" && !landing) landing = item.value ? item.value : std::string();
    }
    if (!ticket || ticket->empty()) return std::nullopt;
    if (!landing || landing->empty()) landing = std::string(Contract::vorzimmer);
    return Callback {*ticket, *landing};
}

} // namespace

std::string SystemSignIn::handoffScript()
{
    // The service's answer is read in the page; only an address of a sane length comes back.
    return PageScripts::csrfPost(Contract::authHandoff, "{next}") + "const u = (await r.json()).url;\n" +
        "return typeof u === 'string' && u.length <= " + std::to_string(handoffAddressLimit) + " ? u : null;";
}

SystemSignIn::SystemSignIn(Parts parts)
    : parts_(std::move(parts))
{
}

void SystemSignIn::start(const std::string& next)
{
    parts_.endOpening(OpeningResult::SystemSignIn);
    parts_.webView.callAsync(handoffScript(), {{"next", next}},
                             [weak = weak_from_this(), next](const ScriptResult& result) {
                                 std::optional<Url> start;
                                 if (result.isString()) start = Url::parse(result.value.get<std::string>());
                                 // The browser is the only thing a sign-in opens: an answer naming anything else (a
                                 // local file, another program's scheme) counts as no answer.
                                 if (start && desktopAddressKind(start->str()) != DesktopAddress::Web) start.reset();
                                 auto self = weak.lock();
                                 if (!self) return;
                                 if (!start) start = self->parts_.config.url(Contract::authStart, {{"next", next}});
                                 self->runAuthSession(start->str());
                             });
}

void SystemSignIn::runAuthSession(const std::string& startAddress)
{
    // A sign-in started again before the browser came back (a second click, say) keeps the
    // key: a fresh one would make the first browser tab's ticket unredeemable, and its late
    // callback would use up the newer verifier.
    if (!pkce_) pkce_ = pkcePair(parts_.random);
    // A sign-in the user walks away from must not leave its key for every later one.
    if (pkceExpiry_) pkceExpiry_->cancel();
    expired_ = false;
    pkceExpiry_ = parts_.scheduler.after(MainWindowConstants::signInAbandoned, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->pkce_.reset();
            self->expired_ = true;
        }
    });
    const std::string address = withChallenge(startAddress, pkce_->challenge);
    noteLaunch(parts_.log, address, parts_.launcher.openUrl(address));
}

void SystemSignIn::handleCallback(const std::string& address)
{
    // Any page or program can send the application a callback address. One without a ticket
    // redeems nothing, so it must not use up the key that the browser's own callback needs.
    const auto callback = readCallback(address);
    if (!callback) return;
    if (!pkce_) {
        // The user signed in at the provider and waits for the window in vain: say why, once.
        if (std::exchange(expired_, false)) {
            const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(MainWindowConstants::signInAbandoned);
            parts_.log.line("Orvanta Anmeldung: abgelaufen, der Browser kam erst nach mehr als " +
                            std::to_string(minutes.count()) + " Minuten zurück; nicht eingelöst");
        }
        return;
    }
    const std::string verifier = std::exchange(pkce_, std::nullopt)->verifier;
    if (pkceExpiry_) pkceExpiry_->cancel();
    pkceExpiry_.reset();

    const Url redeem = parts_.config.url(
        Contract::authRedeem, {{"t", callback->ticket}, {"next", callback->landing}, {"code_verifier", verifier}});
    parts_.webView.load(LoadRequest {redeem.str(), MainWindowConstants::loadTimeout});
    parts_.window.present();
}

} // namespace orvanta
