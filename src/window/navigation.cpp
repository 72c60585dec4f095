// What stays in the window: the service's own pages. Other sites and mail or phone links go to the
// desktop's default application; sign-in paths go to the system browser; no second window opens.
#include "config/config.h"
#include "window/main_window.h"
#include "window/navigation_policy.h"
#include "window/window_constants.h"

namespace orvanta {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

PolicyAnswer MainWindow::decidePolicy(const NavigationAction& action)
{
    const auto decision = decideNavigation(action, Config::serviceHost());
    return std::visit(Overloaded{
                          [](const Navigate::Allow&) { return PolicyAnswer::Allow; },
                          [](const Navigate::Cancel&) { return PolicyAnswer::Cancel; },
                          [](const Navigate::Download&) { return PolicyAnswer::Download; },
                          [this](const Navigate::HandOff& d) {
                              handOff(d.url);
                              return PolicyAnswer::Cancel;
                          },
                          [this](const Navigate::Refuse& d) {
                              refuse(d.url);
                              return PolicyAnswer::Cancel;
                          },
                          [this](const Navigate::SignIn& d) {
                              // The engine cancels once this returns; the page stays where it is.
                              endLoading("Anmeldung im Systemfenster");
                              startSystemLogin(d.next);
                              return PolicyAnswer::Cancel;
                          },
                      },
                      decision);
}

PolicyAnswer MainWindow::decidePolicy(const NavigationResponse& response)
{
    const auto decision = decideResponse(response, Config::serviceHost());
    if (const auto* handOffDecision = std::get_if<Navigate::HandOff>(&decision)) {
        handOff(handOffDecision->url);
        return PolicyAnswer::Cancel;
    }
    return std::holds_alternative<Navigate::Download>(decision) ? PolicyAnswer::Download : PolicyAnswer::Allow;
}

void MainWindow::newWindowRequested(const std::optional<std::string>& url)
{
    const auto decision = decideNewWindow(url, Config::serviceHost());
    std::visit(Overloaded{
                   [](const Navigate::Cancel&) {},
                   [this, &url](const Navigate::DownloadAndOpen&) { openAfterDownload_.insert(webView_->download(*url)); },
                   [this, &url](const Navigate::LoadHere&) { webView_->load(LoadRequest{*url, MainWindowConstants::loadTimeout}); },
                   [this](const Navigate::HandOff& d) { handOff(d.url); },
                   [this](const Navigate::Refuse& d) { refuse(d.url); },
               },
               decision);
}

void MainWindow::handOff(const std::string& url)
{
    noteLaunch(url, ports_.launcher.openUrl(url));
}

void MainWindow::noteLaunch(const std::string& address, const LaunchFailure& failure)
{
    if (!failure) return;
    // Nobody to tell but the log: the page stays where it was either way.
    const auto colon = address.find(':');
    const std::string scheme = colon == std::string::npos ? "?" : address.substr(0, colon);
    ports_.log.line("Orvanta: keine Anwendung für \"" + scheme + ":\"-Adressen (" + *failure + ")");
}

void MainWindow::refuse(const std::string& url)
{
    ports_.log.line("Orvanta: Adresse auf diesem Rechner nicht geöffnet: " + url);
}

} // namespace orvanta
