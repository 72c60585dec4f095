// Openings: beginning and ending them, the time limit, the log line, the stored timings and the
// optional trace of every navigation step.
#include "window/openings.h"

#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"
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

Openings::Openings(Parts parts)
    : parts_(parts)
    , tracing_(parts.traceAlways || settings::boolValue(parts_.settings, SettingsKey::traceOpen))
{
}

void Openings::begin(const std::string& title)
{
    start_ = parts_.scheduler.now();
    startWall_ = parts_.scheduler.wallNow();
    title_ = title;
    way_ = OpeningWay::Loaded;
    ++serial_;
    earlierLoadFinishing_ = parts_.webView.isLoading();

    parts_.overlay.show(WindowTexts::opening(title).in(parts_.config.language()));

    if (limit_) limit_->cancel();
    limit_ = parts_.scheduler.after(K::openingLimit, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->limitReached();
    });
}

void Openings::limitReached()
{
    if (!start_) return;
    parts_.overlay.hide();
    parts_.hint.flash(WindowTexts::slowLoadNotice.in(parts_.config.language()), K::slowLoadNoticeTime);
    writeDown(OpeningResult::TimeLimit);
    start_.reset();
}

void Openings::end(OpeningResult result)
{
    if (!start_) {
        parts_.overlay.hide();
        return;
    }
    if (limit_) limit_->cancel();
    limit_.reset();
    parts_.overlay.hide();
    writeDown(result);
    start_.reset();
}

void Openings::pageReported(bool opened)
{
    end(opened ? OpeningResult::CaseOpened : OpeningResult::CaseNotOpened);
}

void Openings::writeDown(OpeningResult result)
{
    if (!start_) return;
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(parts_.scheduler.now() - *start_).count();
    const OpeningOutcome outcome {millis, way_, openingResultText(result)};
    parts_.log.line(openingLine(outcome));

    auto timings = settings::stringList(parts_.settings, SettingsKey::openTimings);
    timings.push_back(openingTiming(startWall_, outcome));
    if (timings.size() > K::openTimingsKept) timings.erase(timings.begin(), timings.end() - K::openTimingsKept);
    parts_.settings.write(SettingsKey::openTimings, timings);
}

void Openings::trace(const std::string& event)
{
    if (!tracing_) return;
    const long long millis =
        start_ ? std::chrono::duration_cast<std::chrono::milliseconds>(parts_.scheduler.now() - *start_).count() : -1;
    parts_.log.line("Orvanta Laden: " + event + " (" + std::to_string(millis) + " ms, " +
                    pathOf(parts_.webView.currentUrl()) + ")");
}

void Openings::loadStarted()
{
    trace("Start");
    failedLoadFinishing_ = false;
    earlierLoadFinishing_ = false;
}

void Openings::loadRedirected()
{
    trace("Weiterleitung");
}

void Openings::loadCommitted()
{
    trace("Dokument da");
    if (start_) pollReady(0, serial_);
}

void Openings::loadFinished()
{
    trace("fertig");
    // The engine reports every failed load as finished right after its failure. That load
    // brought no page; the page showing is the previous one, and taking it for the opening's
    // page would end an opening whose own load is only about to start.
    if (std::exchange(failedLoadFinishing_, false)) return;
    // The start page, say, still loading when a notification's case was asked for, reports its
    // own finish after the opening began and before the opening's load has started.
    if (std::exchange(earlierLoadFinishing_, false)) return;
    if (start_) pageReady();
}

void Openings::loadFailed(bool provisional, const NavigationError& error)
{
    failedLoadFinishing_ = true;
    if (provisional) {
        trace("Fehler vorläufig " + error.domain + " " + std::to_string(error.code));
    } else {
        trace("Fehler " + std::to_string(error.code));
    }
}

void Openings::contentProcessEnded()
{
    trace("Inhaltsprozess beendet");
}

} // namespace orvanta
