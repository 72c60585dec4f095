#include "running_app.h"
#include "window/opening_line.h"

#include "accessibility.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace e2e {

namespace {

// Whether a run with these variables is on Wayland: the test's own display unless the run names
// a compositor, as the tests of the Wayland hot key do on the X display too.
bool runsOnWayland(const std::map<std::string, std::string>& environment)
{
    const auto backend = environment.find("GDK_BACKEND");
    if (backend != environment.end()) return backend->second == "wayland";
    return !onX11();
}

// The showing top-level windows titled `title` in the accessible tree of process `pid`.
int accessibleWindowsShown(pid_t pid, const std::string& title)
{
    const auto tree = accessibleTree(pid, 1);
    return static_cast<int>(std::count_if(tree.begin(), tree.end(), [&](const AccessibleNode& node) {
        return node.depth == 1 && node.name == title && node.showing;
    }));
}

bool accessibleWindowShown(pid_t pid, const std::string& title)
{
    return accessibleWindowsShown(pid, title) > 0;
}

} // namespace

RunningApp::RunningApp(const std::vector<std::string>& standInArguments)
    : standIn_([&] {
        // The pages report their load events, clicks and answers to the stand-in: the events
        // the tests and benchmarks wait for.
        std::vector<std::string> arguments {"--beacon"};
        arguments.insert(arguments.end(), standInArguments.begin(), standInArguments.end());
        return arguments;
    }())
{
    if (onX11()) x11_.emplace();
}

RunningApp::~RunningApp()
{
    if (running()) terminate();
}

bool RunningApp::start(const StartOptions& options)
{
    auto settings = nlohmann::json::parse(std::ifstream(profile_.settingsFile()), nullptr, false);
    if (!settings.is_object()) settings = nlohmann::json::object();
    settings["BaseURL"] = standIn_.base();
    // The setting, not the variable that also switches tracing on: that one starts the self-test.
    if (options.traceLoads) {
        settings["TraceOpen"] = true;
    } else {
        settings.erase("TraceOpen");
    }
    settings.update(options.settings);
    profile_.writeSettings(settings);

    auto environment = profile_.environment();
    for (const auto& [key, value] : options.environment) environment[key] = value;
    std::vector<std::string> argv =
        options.program.empty() ? std::vector<std::string> {(buildDir() / "orvanta").string()} : options.program;
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());

    // Each run writes an output of its own, so that what a test reads is this run's.
    const fs::path log = profile_.root() / ("app-" + std::to_string(++runs_) + ".log");
    output_ = GrowingFile(log);
    parsedLines_ = 0;
    openings_.clear();
    window_.reset();
    onWayland_ = runsOnWayland(environment);
    const size_t recordsBefore = standIn_.recordCount();
    startedAt_ = std::chrono::system_clock::now();
    process_.emplace(argv, environment, log);

    // Without the accessibility bridge a Wayland window cannot be seen from outside at all.
    const bool windowSeen = !onWayland_ || !environment.contains("NO_AT_BRIDGE");
    if (options.waitForWindow && options.program.empty() && windowSeen) {
        const bool shown = waitUntil(
            [&] {
                if (onWayland_) return accessibleWindowShown(pid(), title);
                window_ = x11().findWindow(pid(), title);
                return window_ && x11().isViewable(*window_);
            },
            options.timeout);
        if (!shown) return false;
    }
    return !options.waitForFirstLoad || standIn_.waitForNote("loaded", startPage, recordsBefore, options.timeout);
}

std::optional<int> RunningApp::terminate()
{
    if (!process_) return std::nullopt;
    // Read before the end: once the application is gone, its web processes have no parent to
    // be found by.
    const auto tree = processTree(pid());
    const auto status = process_->terminate();
    const pid_t group = pid();
    ::kill(-group, SIGKILL);
    for (pid_t member : tree) {
        if (member != group && !processEnded(member)) ::kill(member, SIGKILL);
    }
    waitUntil([&] {
        for (pid_t member : tree) {
            if (member != group && !processEnded(member)) return false;
        }
        return true;
    });
    return status;
}

bool RunningApp::running()
{
    return process_ && process_->running();
}

X11& RunningApp::x11()
{
    if (!x11_ || onWayland_)
        throw std::logic_error("an X11 view of a window with no X display: mark the test ORVANTA_NEEDS_X11");
    return *x11_;
}

bool RunningApp::windowShown()
{
    if (onWayland_) return accessibleWindowShown(pid(), title);
    return window_ && x11().isViewable(*window_);
}

void RunningApp::closeWindow()
{
    if (!onWayland_) {
        x11().requestClose(window());
        return;
    }
    // A Wayland window has its close button in its own title bar (the compositor draws none),
    // and the button closes it as the window's "close" action does.
    Process call({"/usr/bin/gdbus", "call", "--session", "--dest", "app.orvanta.Desktop", "--object-path",
                  "/app/orvanta/Desktop/window/1", "--method", "org.gtk.Actions.Activate", "close", "[]", "{}"},
                 {}, "/dev/null");
    call.wait(10s);
}

bool RunningApp::showsWindowTitled(const std::string& title)
{
    if (onWayland_) return accessibleWindowShown(pid(), title);
    return x11().findWindow(pid(), title, /*viewable=*/true).has_value();
}

int RunningApp::countWindowsTitled(const std::string& title)
{
    if (onWayland_) return accessibleWindowsShown(pid(), title);
    return x11().countWindows(title);
}

std::string RunningApp::output() const
{
    return process_ ? process_->output() : std::string();
}

Process RunningApp::startAnother(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv {(buildDir() / "orvanta").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const fs::path log = profile_.root() / ("another-" + std::to_string(++otherStarts_) + ".log");
    return Process(argv, profile_.environment(), log);
}

bool RunningApp::open(const std::string& path, const std::string& title)
{
    return activateAction("open", "('" + path + "', '" + title + "')");
}

bool RunningApp::signIn()
{
    if (!open("/test/sign-in")) return false;
    return waitUntil([&] {
        for (const auto& request : standIn_.records()) {
            const std::string target = request.value("target", "");
            if ((target == startPage || target == "/vorzimmer") && request.value("signedIn", false)) return true;
        }
        return false;
    });
}

bool RunningApp::openAndClick(const std::string& path)
{
    const size_t records = standIn_.recordCount();
    const size_t earlier = openingsLogged();
    if (!open(path)) return false;
    // The link is there once the page has loaded, and clicks reach it once the opening has
    // ended and the loading overlay, which takes every click while it is there, has gone.
    if (!standIn_.waitForNote("loaded", path, records) || !waitForOpening(earlier) || !waitForLoadingOverlayGone()) {
        return false;
    }
    if (onWayland_ && onSway()) {
        // The page's one control takes the focus from Tab, and Space presses it as a click does,
        // with the user's activation.
        pressKey("Tab");
        pressKey("space");
        return true;
    }
    const Geometry area = frame();
    clickInWindow(area.width / 2, area.height / 2);
    return true;
}

// Read with the application's own reader of its opening line, so the tests and the benchmark
// follow the line wherever its wording goes.
const std::vector<Opening>& RunningApp::openings()
{
    const auto& lines = output_.lines();
    for (; parsedLines_ < lines.size(); ++parsedLines_) {
        if (const auto outcome = orvanta::parseOpeningLine(lines[parsedLines_])) {
            openings_.push_back({static_cast<int>(outcome->millis), std::string(orvanta::openingWayText(outcome->way)),
                                 outcome->result});
        }
    }
    return openings_;
}

std::optional<Opening> RunningApp::waitForOpening(size_t earlier, std::chrono::milliseconds timeout)
{
    if (!waitUntil([&] { return openings().size() > earlier; }, timeout)) return std::nullopt;
    return openings()[earlier];
}

bool RunningApp::hasLoggedOpening(const std::string& wayAndResult)
{
    for (const auto& opening : openings()) {
        if (opening.text() == wayAndResult) return true;
    }
    return false;
}

bool RunningApp::waitForOpening(const std::string& wayAndResult, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return hasLoggedOpening(wayAndResult); }, timeout);
}

bool RunningApp::waitForLoadStep(const std::string& step, const std::string& path, size_t firstLine,
                                 std::chrono::milliseconds timeout)
{
    // "Orvanta Laden: fertig (-1 ms, /vorgaenge)"
    const std::regex line("Orvanta Laden: (.*) \\(-?[0-9]+ ms, (.*)\\)$");
    size_t looked = firstLine;
    return waitUntil(
        [&] {
            const auto& lines = output_.lines();
            for (; looked < lines.size(); ++looked) {
                std::smatch match;
                if (std::regex_search(lines[looked], match, line) && match[1] == step && match[2] == path) return true;
            }
            return false;
        },
        timeout);
}

std::optional<bool> RunningApp::loadingOverlayShown()
{
    const auto tree = accessibleTree(pid());
    // An application the accessibility bus does not know tells nothing either way.
    if (tree.empty()) return std::nullopt;
    // The overlay's spinner is the application's only one; it stops showing when the overlay is
    // hidden at the end of its fade, and not before.
    return std::any_of(tree.begin(), tree.end(),
                       [](const AccessibleNode& node) { return node.role == "animation" && node.showing; });
}

bool RunningApp::waitForLoadingOverlayGone(std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return loadingOverlayShown() == false; }, timeout);
}

bool RunningApp::waitForPixel(int x, int y, const Rgb& colour, int tolerance, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return near(pixel(x, y), colour, tolerance); }, timeout);
}

void RunningApp::clickInWindow(int x, int y)
{
    const Geometry area = frame();
    clickAt(area.x + x, area.y + y);
}

std::vector<std::string> RunningApp::menuBarTitles()
{
    const auto tree = accessibleTree(pid());
    std::vector<std::string> titles;
    const auto bar = std::find_if(tree.begin(), tree.end(),
                                  [](const AccessibleNode& node) { return node.role == "menu bar" && node.showing; });
    if (bar == tree.end()) return titles;
    for (auto node = bar + 1; node != tree.end() && node->depth > bar->depth; ++node) {
        if (node->depth == bar->depth + 1) titles.push_back(node->name);
    }
    return titles;
}

Geometry RunningApp::content()
{
    if (onWayland_) return accessibleContent();
    const Geometry window = frame();
    const auto tree = accessibleTree(pid());
    const auto bar = std::find_if(tree.begin(), tree.end(),
                                  [](const AccessibleNode& node) { return node.role == "menu bar" && node.showing; });
    const int top = bar == tree.end() ? 0 : bar->y + bar->height;
    return {0, top, window.width, window.height - top};
}

// On Wayland the window draws its own title bar, and its surface has room for its shadow around
// it: the content is the largest part of the window, below both bars.
Geometry RunningApp::accessibleContent()
{
    const auto tree = accessibleTree(pid(), 2);
    const auto window = std::find_if(tree.begin(), tree.end(), [](const AccessibleNode& node) {
        return node.depth == 1 && node.name == title && node.showing;
    });
    Geometry largest;
    if (window == tree.end()) return largest;
    for (auto part = window + 1; part != tree.end() && part->depth > window->depth; ++part) {
        if (part->depth == 2 && part->role == "panel" && part->showing &&
            part->width * part->height > largest.width * largest.height) {
            largest = {part->x, part->y, part->width, part->height};
        }
    }
    return largest;
}

std::optional<unsigned long> RunningApp::windowTitled(const std::string& title)
{
    if (onWayland_ && onSway()) return swayWindowTitled(pid(), title);
    return x11().findWindow(pid(), title);
}

std::optional<unsigned long> RunningApp::dialogOverWindow()
{
    if (onWayland_ && onSway()) return swayFloatingWindow(pid());
    return x11().findTransientFor(pid(), window());
}

std::optional<unsigned long> RunningApp::waitForWindowTitled(const std::string& title,
                                                             std::chrono::milliseconds timeout)
{
    std::optional<unsigned long> found;
    waitUntil([&] { return (found = windowTitled(title)).has_value(); }, timeout);
    return found;
}

fs::path RunningApp::screenshot(const std::string& name)
{
    const fs::path file = buildDir() / name;
    if (x11_) x11_->screenshot(file);
    return file;
}

} // namespace e2e
