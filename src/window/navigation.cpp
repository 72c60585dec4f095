/*
 * Carries out what the navigation policy decides for links, responses and new-window requests.
 * Each entry point passes the service host to a decide function, performs the side effect that
 * follows and, where the engine asked a question, returns the answer. Addresses for the desktop go
 * through handOff, which MainWindow also calls directly, so one HandOffPace limits both until
 * userOpened resets it.
 */
#include "window/navigation.h"

#include "config/config.h"
#include "config/log_text.h"
#include "window/navigation_policy.h"
#include "window/window_constants.h"

#include <utility>

namespace orvanta {
namespace {

// Merges several lambdas into one visitor. The visits below have no catch-all, so an alternative
// added to a decision type fails to compile until it gets a handler.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// C++20 deduces an aggregate's arguments by itself, but clang 14 does not implement that yet.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// An address as a log line shows it: its start, cut on a code point's boundary.
} // namespace

void noteLaunch(Log& log, const std::string& address, const LaunchFailure& failure)
{
    if (!failure) return;
    const auto colon = address.find(':');
    // Only the scheme reaches the log: "tel:123" gives "tel", and an address without a colon gives
    // "?".
    const std::string scheme = colon == std::string::npos ? "?" : address.substr(0, colon);
    log.line("Orvanta: keine Anwendung für \"" + scheme + ":\"-Adressen (" + *failure + ")");
}

Navigation::Navigation(Parts parts)
    : parts_(std::move(parts))
{
}

PolicyAnswer Navigation::decidePolicy(const NavigationAction& action)
{
    const auto decision = decideNavigation(action, parts_.config.serviceHost());
    return std::visit(Overloaded {
                          [](const Navigate::Allow&) { return PolicyAnswer::Allow; },
                          [](const Navigate::Cancel&) { return PolicyAnswer::Cancel; },
                          [](const Navigate::Download&) { return PolicyAnswer::Download; },
                          [this](const Navigate::HandOff& d) {
                              // The launch happens before the engine has its answer; Cancel then
                              // keeps the page from loading the same address itself.
                              handOff(d.url);
                              return PolicyAnswer::Cancel;
                          },
                          [this](const Navigate::Refuse& d) {
                              refuse(d.url);
                              return PolicyAnswer::Cancel;
                          },
                          [this](const Navigate::SignIn& d) {
                              // The engine cancels once this returns; the page stays where it is.
                              parts_.signIn(d.next);
                              return PolicyAnswer::Cancel;
                          },
                      },
                      decision);
}

PolicyAnswer Navigation::decidePolicy(const NavigationResponse& response)
{
    const auto decision = decideResponse(response, parts_.config.serviceHost());
    if (const auto* handOffDecision = std::get_if<Navigate::HandOff>(&decision)) {
        handOff(handOffDecision->url);
        return PolicyAnswer::Cancel;
    }
    // Whatever is neither a hand-off nor a download is allowed, so a new alternative would pass
    // here without a compile error, unlike in the visits.
    return std::holds_alternative<Navigate::Download>(decision) ? PolicyAnswer::Download : PolicyAnswer::Allow;
}

void Navigation::newWindowRequested(const std::optional<std::string>& url)
{
    // The DownloadAndOpen and LoadHere handlers take the address from url itself, so
    // decideNewWindow may return them only when url holds a value.
    const auto decision = decideNewWindow(url, parts_.config.serviceHost());
    std::visit(Overloaded {
                   [](const Navigate::Cancel&) {},
                   [this, &url](const Navigate::DownloadAndOpen&) { parts_.downloadAndOpen(*url); },
                   [this, &url](const Navigate::LoadHere&) {
                       parts_.webView.load(LoadRequest {*url, MainWindowConstants::loadTimeout});
                   },
                   [this](const Navigate::HandOff& d) { handOff(d.url); },
                   [this](const Navigate::Refuse& d) { refuse(d.url); },
               },
               decision);
}

void Navigation::handOff(const std::string& url)
{
    // The verdict depends on the scheduler's time and on what the pace has already admitted. Only
    // DropFirst writes a line; a plain Drop is silent, which keeps a stream of addresses from
    // filling the log.
    switch (handOffPace_.admit(parts_.scheduler.now())) {
    case HandOffPace::Verdict::HandOff: break;
    case HandOffPace::Verdict::DropFirst:
        // One line for the whole stream; the address itself is the page's and of any length.
        parts_.log.line("Orvanta: Ein Klick öffnet nur eine Adresse im Browser; weitere nicht geöffnet, zuerst " +
                        logText(url));
        return;
    case HandOffPace::Verdict::Drop: return;
    }
    noteLaunch(parts_.log, url, parts_.launcher.openUrl(url));
}

void Navigation::refuse(const std::string& url)
{
    parts_.log.line("Orvanta: Adresse auf diesem Rechner nicht geöffnet: " + url);
}

} // namespace orvanta
