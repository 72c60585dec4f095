// Openings: beginning and ending them, deciding when a page is ready, the time limit, the log
// line, the stored timings and the optional trace of every navigation step.
#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"
#include "window/main_window.h"
#include "window/opening_line.h"
#include "window/page_scripts.h"
#include "window/texts.h"
#include "window/window_constants.h"

#include <utility>

namespace orvanta {
namespace {

namespace K = MainWindowConstants;

std::string pathOf(const std::string& address)
{
    if (address.empty()) return "-";
    const auto url = Url::parse(address);
    return url ? url->path() : "-";
}

} // namespace

void MainWindow::beginLoading(const std::string& title)
{
    openStart_ = ports_.scheduler.now();
    openStartWall_ = ports_.scheduler.wallNow();
    openTitle_ = title;
    openWay_ = OpeningWay::Loaded;
    ++openingSerial_;

    overlay_->show(Texts::opening(language(), title));

    if (openLimit_) openLimit_->cancel();
    openLimit_ = ports_.scheduler.after(K::openingLimit, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->openingLimitReached();
    });
}

void MainWindow::openingLimitReached()
{
    if (!openStart_) return;
    overlay_->hide();
    hint_->flash(Texts::slowLoadNotice(language()), K::slowLoadNoticeTime);
    logOpen(timeLimitResult(K::openingLimit));
    openStart_.reset();
}

void MainWindow::endLoading(const std::string& result)
{
    if (!openStart_) {
        overlay_->hide();
        return;
    }
    if (openLimit_) openLimit_->cancel();
    openLimit_.reset();
    overlay_->hide();
    logOpen(result);
    openStart_.reset();
}

void MainWindow::logOpen(const std::string& result)
{
    if (!openStart_) return;
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(ports_.scheduler.now() - *openStart_).count();
    const OpeningOutcome outcome{millis, openWay_, result};
    ports_.log.line(openingLine(outcome));

    auto timings = settings::stringList(Config::settings(), SettingsKey::openTimings);
    timings.push_back(openingTiming(openStartWall_, outcome));
    if (timings.size() > K::openTimingsKept) timings.erase(timings.begin(), timings.end() - K::openTimingsKept);
    Config::settings().write(SettingsKey::openTimings, timings);
}

void MainWindow::trace(const std::string& event)
{
    if (!tracing_) return;
    const long long millis =
        openStart_ ? std::chrono::duration_cast<std::chrono::milliseconds>(ports_.scheduler.now() - *openStart_).count() : -1;
    ports_.log.line("Orvanta Laden: " + event + " (" + std::to_string(millis) + " ms, " + pathOf(webView_->currentUrl()) +
                    ")");
}

void MainWindow::didStartNavigation()
{
    trace("Start");
    failedLoadFinishing_ = false;
}

void MainWindow::didReceiveRedirect()
{
    trace("Weiterleitung");
}

void MainWindow::didCommitNavigation()
{
    trace("Dokument da");
    if (openStart_) pollReady(0);
}

void MainWindow::didFinishNavigation()
{
    trace("fertig");
    // The engine reports every failed load as finished right after its failure. That load
    // brought no page; the page showing is the previous one, and taking it for the opening's
    // page would end an opening whose own load is only about to start.
    if (std::exchange(failedLoadFinishing_, false)) return;
    if (openStart_) pageReady();
}

void MainWindow::pollReady(int attempt)
{
    pollReady(attempt, openingSerial_);
}

void MainWindow::pollReady(int attempt, std::uint64_t serial)
{
    // A chain started for an earlier opening stops: the current one polls for itself.
    if (!openStart_ || serial != openingSerial_ || attempt >= K::readinessPolls) return;
    webView_->evaluate(PageScripts::readyState, [weak = weak_from_this(), attempt, serial](const ScriptResult& result) {
        auto self = weak.lock();
        // The answer belongs to the opening that asked; a newer one polls for itself.
        if (!self || !self->openStart_ || serial != self->openingSerial_) return;
        if (attempt % K::readinessTraceEvery == 0) {
            self->trace("readyState " + (result.isString() ? result.value.get<std::string>() : std::string("?")));
        }
        if (result.isString() && result.value.get<std::string>() != "loading") {
            self->pageReady();
            return;
        }
        // Not ready yet, or the script failed: try again shortly.
        self->ports_.scheduler.after(K::readinessPollInterval, [weak, attempt, serial] {
            if (auto again = weak.lock()) again->pollReady(attempt + 1, serial);
        });
    });
}

void MainWindow::pageReady()
{
    const std::string text = Texts::openingForPage(language(), openTitle_);
    webView_->callAsync(PageScripts::openingIndicator(), {{"t", text}},
                        [weak = weak_from_this(), serial = openingSerial_](const ScriptResult& result) {
        auto self = weak.lock();
        // An answer about the previous page must not end an opening that began since: it would
        // end it before its own page has even arrived.
        if (!self || serial != self->openingSerial_) return;
        // A page with an indicator of its own shows the progress and reports the outcome itself.
        if (result.isTrue()) {
            self->overlay_->hide();
        } else {
            self->endLoading("Seite fertig");
        }
    });
}

} // namespace orvanta
