#include "window/load_failures.h"

#include "config/config.h"
#include "config/contract.h"
#include "window/navigation_policy.h"
#include "window/offline_page.h"
#include "window/texts.h"

#include <utility>

namespace orvanta {

LoadFailures::LoadFailures(Parts parts)
    : parts_(std::move(parts))
{
}

void LoadFailures::loadFailed(bool provisional, const NavigationError& error)
{
    if (!provisional) {
        parts_.endOpening(OpeningResult::Failed);
        return;
    }
    if (decideProvisionalFailure(error) == ProvisionalFailure::Ignore) return;
    // The engine cannot say which frame a navigation is for, so another site's address may have
    // been tried in the window itself; it belongs to the browser, and the page stays.
    if (isOutsideWebAddress(error.url, parts_.config.serviceHost())) {
        parts_.handOff(error.url);
        return;
    }
    parts_.endOpening(OpeningResult::NoConnection);
    // The engine words its own failures in the user's language; the time-out is ours to word.
    showOffline(error.kind == NavigationError::Kind::TimedOut ? WindowTexts::loadTimedOut.in(parts_.config.language())
                                                              : error.message);
}

void LoadFailures::contentProcessEnded()
{
    parts_.webView.reload();
}

void LoadFailures::showOffline(const std::string& message)
{
    // An absolute path always resolves against an absolute base.
    const auto retry = parts_.config.base().resolve(Contract::vorzimmer);
    parts_.webView.loadHtml(offlinePage(parts_.config.language(), message, retry ? retry->str() : std::string()));
}

} // namespace orvanta
