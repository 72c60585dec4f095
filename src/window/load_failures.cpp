// Failed loads: the offline page before anything of the new page was shown, the end of the
// opening after, and a reload when the page's process ended.
#include "config/config.h"
#include "config/contract.h"
#include "window/main_window.h"
#include "window/navigation_policy.h"
#include "window/offline_page.h"
#include "window/texts.h"

namespace orvanta {

void MainWindow::didFailNavigation(bool provisional, const NavigationError& error)
{
    failedLoadFinishing_ = true;
    if (!provisional) {
        trace("Fehler " + std::to_string(error.code));
        endLoading("Fehler");
        return;
    }
    trace("Fehler vorläufig " + error.domain + " " + std::to_string(error.code));
    if (decideProvisionalFailure(error) == ProvisionalFailure::Ignore) return;
    // The engine cannot say which frame a navigation is for, so another site's address may have
    // been tried in the window itself; it belongs to the browser, and the page stays.
    if (isOutsideWebAddress(error.url, Config::serviceHost())) {
        handOff(error.url);
        return;
    }
    endLoading("keine Verbindung");
    // The engine words its own failures in the user's language; the time-out is ours to word.
    showOffline(error.kind == NavigationError::Kind::TimedOut ? Texts::loadTimedOut(language()) : error.message);
}

void MainWindow::contentProcessDidTerminate()
{
    trace("Inhaltsprozess beendet");
    webView_->reload();
}

void MainWindow::showOffline(const std::string& message)
{
    // An absolute path always resolves against an absolute base.
    const auto retry = Config::base().resolve(Contract::vorzimmer);
    webView_->loadHtml(offlinePage(language(), message, retry ? retry->str() : std::string()));
}

} // namespace orvanta
