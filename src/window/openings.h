#pragma once

#include "ports/log.h"
#include "ports/scheduler.h"
#include "ports/settings.h"
#include "ports/web_view.h"
#include "ports/window.h"
#include "window/hint_pill.h"
#include "window/loading_overlay.h"
#include "window/opening_line.h"
#include "window/opening_result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

class Config;

// Openings of workspace pages: how each reaches its page (through the page's own router or by a
// load), when it ends (its page ready, the page's own report, a failure, the time limit) and how
// it is written down. Also the optional trace of every navigation step, in openings or not.
class Openings final : public std::enable_shared_from_this<Openings> {
public:
    // What the openings work with. All outlive them.
    struct Parts {
        // Which service and which language.
        const Config& config;
        // Whether every opening is traced ("TraceOpen"), and the last openings' timings
        // ("OpenTimings").
        Settings& settings;
        Scheduler& scheduler;
        Log& log;
        Window& window;
        WebView& webView;
        LoadingOverlay& overlay;
        HintPill& hint;
        // Traces every opening whatever the setting says, for the start self-test.
        bool traceAlways = false;
    };

    explicit Openings(Parts parts);

    // Resolves `path` against the service's base URL and loads it. A path that does not form an
    // address is logged and not loaded.
    void load(std::string_view path);
    // Brings the window forward and opens a workspace page as a measured opening: through the
    // page's own router when the cases overview is showing, by loading it otherwise. The
    // window has made sure that `path` is a page of the service.
    void open(std::string_view path, const std::string& title);
    // Brings the window forward with the workspace's instruction prompt open.
    void openCommand();

    // Starts an opening: shows the overlay and arms the time limit. A running opening is
    // replaced without being logged.
    void begin(const std::string& title);
    // Ends the running opening with a result; with none running it only hides the overlay.
    void end(OpeningResult result);
    bool isRunning() const { return start_.has_value(); }

    // The page reports whether it opened the case it was asked to.
    void pageReported(bool opened);

    // The engine's steps of a load, as the web view reports them.
    void loadStarted();
    void loadRedirected();
    void loadCommitted();
    void loadFinished();
    void loadFailed(bool provisional, const NavigationError& error);
    void contentProcessEnded();

private:
    void limitReached();
    void writeDown(OpeningResult result);
    void trace(const std::string& event);
    void pollReady(int attempt, std::uint64_t serial);
    void pageReady();

    Parts parts_;
    // Read once: a changed setting applies at the next start.
    bool tracing_ = false;

    // The running opening; none while idle.
    std::optional<TimePoint> start_;
    std::chrono::system_clock::time_point startWall_;
    std::string title_;
    OpeningWay way_ = OpeningWay::Loaded;
    std::shared_ptr<Cancellable> limit_;
    // Counts openings, so that an answer meant for an earlier one is recognised.
    std::uint64_t serial_ = 0;
    // Set by a failed load until the engine reports that same load finished.
    bool failedLoadFinishing_ = false;
    // Set when an opening begins while a load is under way, until a load starts: that earlier
    // load's finish may still come, and it is no page of this opening.
    bool earlierLoadFinishing_ = false;
};

} // namespace orvanta
