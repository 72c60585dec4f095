#pragma once

// The application running in a private profile against a stand-in of its own, as every
// end-to-end test and benchmark starts it, and the ways they look at it: its log, the stand-in's
// records and the pixels of its window.
#include "harness.h"
#include "x11_window.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// How one start of the application goes.
struct StartOptions {
    // Settings beside the stand-in's address as BaseURL, which they may replace.
    nlohmann::json settings = nlohmann::json::object();
    // Arguments of the application's command line, as the desktop may give them
    // ("--gapplication-service" when the bus starts it).
    std::vector<std::string> arguments {};
    // Variables beside the profile's own.
    std::map<std::string, std::string> environment {};
    // Has the application log every step of every load ("Orvanta Laden: ..."), which
    // waitForLoadStep reads.
    bool traceLoads = false;
    // Whether start() returns only once the window is viewable, and once the start page has
    // reported its load event to the stand-in.
    bool waitForWindow = true;
    bool waitForFirstLoad = true;
    // Another program to start in the application's place, with the same profile and stand-in,
    // for benchmarks that compare the application with others. It has no window of the
    // application's title, so waitForWindow does not apply to it.
    std::vector<std::string> program {};
    std::chrono::milliseconds timeout = 30s;
};

// One opening the application logged: "Orvanta öffnen: 41 ms (geladen, Seite fertig)".
struct Opening {
    int millis = 0;
    std::string way;
    std::string result;
    // The way and the result as the log line has them: "geladen, Seite fertig".
    std::string text() const { return way + ", " + result; }
};

class RunningApp {
public:
    static constexpr const char* title = "Orvanta";
    static constexpr const char* startPage = "/vorzimmer?source=mac";

    // Starts the stand-in, with its pages reporting to it and `standInArguments` besides, and
    // makes an empty profile; the application itself only starts with start().
    explicit RunningApp(const std::vector<std::string>& standInArguments = {});
    ~RunningApp();
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    // Writes the settings into the profile (keeping what earlier runs stored there), starts the
    // application and waits as the options say. Also starts it again after terminate(), in the
    // same profile. Returns whether everything waited for came; output() tells why not.
    [[nodiscard]] bool start(const StartOptions& options = {});
    // Ends the application (SIGTERM) and waits until every process it started has ended too, so
    // that nothing of it is left to compete with what comes next. Returns its exit status.
    std::optional<int> terminate();
    bool running();
    pid_t pid() const { return process_->pid(); }
    // When start() started the process, by the wall clock the stand-in's records use.
    std::chrono::system_clock::time_point startedAt() const { return startedAt_; }
    // What the current or last run wrote to its output.
    std::string output() const;

    // A second start of the program in the same profile, as the desktop makes when the user
    // starts it again or hands it an address; it hands over to the running one.
    Process startAnother(const std::vector<std::string>& arguments = {});

    StandIn& standIn() { return standIn_; }
    const Profile& profile() const { return profile_; }

    // Signs the window in on the stand-in's sign-in page; returns once the stand-in has seen the
    // signed-in window load its start page. The badge poll takes the window's session at the next
    // start.
    bool signIn();
    // Opens a page through the session bus, as the desktop does when a notification is clicked.
    bool open(const std::string& path, const std::string& title = "");
    // Opens a page whose link covers it all and clicks it as the user would; on sway, where no
    // client can click, presses it with keys.
    bool openAndClick(const std::string& path);

    // Every opening logged so far, in order.
    const std::vector<Opening>& openings();
    size_t openingsLogged() { return openings().size(); }
    // Waits for the opening logged after the first `earlier` ones and returns it.
    std::optional<Opening> waitForOpening(size_t earlier, std::chrono::milliseconds timeout = 15s);
    // Waits for an opening that ended as `wayAndResult` ("geladen, Seite fertig").
    bool waitForOpening(const std::string& wayAndResult, std::chrono::milliseconds timeout = 15s);
    // Whether an opening ended as `wayAndResult`, looking only once.
    bool hasLoggedOpening(const std::string& wayAndResult);
    // Waits for a traced load step ("fertig", "Dokument da") on the page at `path`, without its
    // query, among the output's lines from the `firstLine`th on; needs StartOptions::traceLoads.
    bool waitForLoadStep(const std::string& step, const std::string& path, size_t firstLine = 0,
                         std::chrono::milliseconds timeout = 15s);
    // The output's lines so far.
    const std::vector<std::string>& outputLines() { return output_.lines(); }

    // The X display's view of the windows; only on X11 (onX11()), and only for a run on it.
    X11& x11();
    // Whether this run of the application is on a Wayland compositor rather than on X11.
    bool onWayland() const { return onWayland_; }
    // Whether the application's window is on the screen: mapped, as the X server says, or on
    // Wayland, where no client can look at another's windows, showing as a screen reader sees it.
    bool windowShown();
    // What the window's close button does.
    void closeWindow();
    // Whether a top-level window of the application titled `title`, such as an alert, is showing.
    bool showsWindowTitled(const std::string& title);
    // How many top-level windows titled `title` are showing.
    int countWindowsTitled(const std::string& title);
    // The application's window, once a start waited for it.
    unsigned long window() const { return window_.value(); }
    Geometry frame() { return x11().geometry(*window_); }
    // A pixel of the window, from its top-left corner.
    Rgb pixel(int x, int y) { return x11().pixel(*window_, x, y); }
    // Waits until the window's pixel is `colour` but for `tolerance`, as when something has been
    // painted there.
    bool waitForPixel(int x, int y, const Rgb& colour, int tolerance = 3, std::chrono::milliseconds timeout = 15s);
    void clickInWindow(int x, int y);
    // The titles of the menu bar's menus, left to right, as a screen reader reads them; empty
    // when the window shows no menu bar.
    std::vector<std::string> menuBarTitles();
    // Where the page and the layers above it are in the window: all of it below its menu bar.
    // On Wayland, where it stands in the window's surface, as a screen reader sees it.
    Geometry content();
    // Whether the loading overlay is there, as a screen reader sees it: also while it fades, when
    // it still takes the clicks its pixels no longer show. Nothing when the accessibility bus
    // does not know the application.
    std::optional<bool> loadingOverlayShown();
    bool waitForLoadingOverlayGone(std::chrono::milliseconds timeout = 15s);
    // The application's top-level window titled `title`, such as an alert or a dialog: on X11, or
    // on sway as its IPC shows it.
    std::optional<unsigned long> windowTitled(const std::string& title);
    std::optional<unsigned long> waitForWindowTitled(const std::string& title, std::chrono::milliseconds timeout = 15s);
    // The dialog standing over the main window, such as a page's alert, which has no title of its
    // own: on X11 the window transient for it, on sway the application's floating window.
    std::optional<unsigned long> dialogOverWindow();
    // Saves the screen as build/`name`, for a person to look at when a test fails; returns the
    // file's path.
    fs::path screenshot(const std::string& name);

private:
    Geometry accessibleContent();

    StandIn standIn_;
    Profile profile_;
    // Only on an X display.
    std::optional<X11> x11_;
    bool onWayland_ = false;
    std::optional<Process> process_;
    std::optional<unsigned long> window_;
    std::chrono::system_clock::time_point startedAt_;
    GrowingFile output_;
    size_t parsedLines_ = 0;
    std::vector<Opening> openings_;
    int runs_ = 0;
    int otherStarts_ = 0;
};

} // namespace e2e
