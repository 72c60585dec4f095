#include "running_app.h"
#include "window/opening_line.h"

#include "accessibility.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <regex>

namespace e2e {

RunningApp::RunningApp(const std::vector<std::string>& standInArguments)
    : standIn_([&] {
        // The pages report their load events, clicks and answers to the stand-in: the events
        // the tests and benchmarks wait for.
        std::vector<std::string> arguments {"--beacon"};
        arguments.insert(arguments.end(), standInArguments.begin(), standInArguments.end());
        return arguments;
    }())
{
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
    const std::vector<std::string> argv =
        options.program.empty() ? std::vector<std::string> {(buildDir() / "orvanta").string()} : options.program;

    // Each run writes an output of its own, so that what a test reads is this run's.
    const fs::path log = profile_.root() / ("app-" + std::to_string(++runs_) + ".log");
    output_ = GrowingFile(log);
    parsedLines_ = 0;
    openings_.clear();
    window_.reset();
    const size_t recordsBefore = standIn_.recordCount();
    startedAt_ = std::chrono::system_clock::now();
    process_.emplace(argv, environment, log);

    if (options.waitForWindow && options.program.empty()) {
        const bool shown = waitUntil(
            [&] {
                window_ = x11_.findWindow(pid(), title);
                return window_ && x11_.isViewable(*window_);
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
    const Geometry window = frame();
    const auto tree = accessibleTree(pid());
    const auto bar = std::find_if(tree.begin(), tree.end(),
                                  [](const AccessibleNode& node) { return node.role == "menu bar" && node.showing; });
    const int top = bar == tree.end() ? 0 : bar->y + bar->height;
    return {0, top, window.width, window.height - top};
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
    x11_.screenshot(file);
    return file;
}

} // namespace e2e
