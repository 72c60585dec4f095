#include "window/load_failures.h"

#include "config/config.h"
#include "config/contract.h"
#include "window/navigation_policy.h"
#include "window/offline_page.h"
#include "window/texts.h"

#include <utility>

namespace orvanta {
namespace {

// The engine's address of a document made in memory, such as the offline page.
constexpr std::string_view blankAddress = "about:blank";
// The least time between two tries of the start page from the offline page: a service that
// answers every poll, or a network that comes and goes, does not reload the window without end.
constexpr Duration retryPause = std::chrono::seconds(5);

} // namespace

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

void LoadFailures::loadCommitted()
{
    if (!offline_ || parts_.webView.currentUrl() == blankAddress) return;
    offline_ = false;
    if (pendingRetry_) pendingRetry_->cancel();
    pendingRetry_.reset();
}

void LoadFailures::serviceReachable()
{
    if (!offline_ || pendingRetry_) return;
    const TimePoint now = parts_.scheduler.now();
    if (lastRetry_ && now - *lastRetry_ < retryPause) {
        const auto wait = std::chrono::duration_cast<Duration>(*lastRetry_ + retryPause - now);
        pendingRetry_ = parts_.scheduler.after(wait, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->retry();
        });
        return;
    }
    retry();
}

void LoadFailures::retry()
{
    pendingRetry_.reset();
    // The page may have come back meanwhile, and a load under way is not cut short.
    if (!offline_ || parts_.webView.isLoading()) return;
    lastRetry_ = parts_.scheduler.now();
    parts_.load(Contract::vorzimmer);
}

void LoadFailures::showOffline(const std::string& message)
{
    offline_ = true;
    // An absolute path always resolves against an absolute base.
    const auto retry = parts_.config.base().resolve(Contract::vorzimmer);
    parts_.webView.loadHtml(offlinePage(parts_.config.language(), message, retry ? retry->str() : std::string()));
}

} // namespace orvanta
