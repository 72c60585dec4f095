// When an opening's page is ready: polled while its document loads, and asked whether it shows an
// opening indicator of its own, which then reports the outcome itself.
#include "config/config.h"
#include "window/openings.h"
#include "window/page_scripts.h"
#include "window/texts.h"
#include "window/window_constants.h"

namespace orvanta {

namespace K = MainWindowConstants;

void Openings::pollReady(int attempt, std::uint64_t serial)
{
    // A chain started for an earlier opening stops: the current one polls for itself.
    if (!start_ || serial != serial_ || attempt >= K::readinessPolls) return;
    parts_.webView.evaluate(
        PageScripts::readyState, [weak = weak_from_this(), attempt, serial](const ScriptResult& result) {
            auto self = weak.lock();
            // The answer belongs to the opening that asked; a newer one polls for itself.
            if (!self || !self->start_ || serial != self->serial_) return;
            if (attempt % K::readinessTraceEvery == 0) {
                self->trace("readyState " + (result.isString() ? result.value.get<std::string>() : std::string("?")));
            }
            if (result.isString() && result.value.get<std::string>() != "loading") {
                self->pageReady();
                return;
            }
            // Not ready yet, or the script failed: try again shortly.
            self->parts_.scheduler.after(K::readinessPollInterval, [weak, attempt, serial] {
                if (auto again = weak.lock()) again->pollReady(attempt + 1, serial);
            });
        });
}

void Openings::pageReady()
{
    const std::string text = WindowTexts::openingForPage(title_).in(parts_.config.language());
    parts_.webView.callAsync(PageScripts::openingIndicator(), {{"t", text}},
                             [weak = weak_from_this(), serial = serial_](const ScriptResult& result) {
                                 auto self = weak.lock();
                                 // An answer about the previous page must not end an opening that began since: it would
                                 // end it before its own page has even arrived.
                                 if (!self || serial != self->serial_) return;
                                 // A page with an indicator of its own shows the progress and reports the outcome
                                 // itself.
                                 if (result.isTrue()) {
                                     self->parts_.overlay.hide();
                                 } else {
                                     self->end(OpeningResult::PageReady);
                                 }
                             });
}

} // namespace orvanta
