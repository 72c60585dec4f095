#pragma once

#include <nlohmann/json.hpp>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Helpers for tests that run the real programs: processes, private profiles and the stand-in.
namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path buildDir();

// Whether the tests run on an X display. Without one they run on a Wayland compositor
// (tests/e2e/wayland-run), where no client can look at another's windows or make input for it.
bool onX11();

// Whether keys can be pressed into the focused window: on X11 through xdotool, and on a Wayland
// compositor with a seat that wtype types through (tests/e2e/sway-run). weston's headless
// backend has none, so there no key reaches a window.
bool canPressKeys();

// Whether the tests run on sway (tests/e2e/sway-run), whose IPC shows every client's windows
// with their titles and gives one the focus, as a window manager does on X11.
bool onSway();
// The id of a window of process `pid` titled `title` on sway, or nothing.
std::optional<unsigned long> swayWindowTitled(pid_t pid, const std::string& title);
// The id of a floating window of process `pid` on sway, as a dialog over its parent is, or nothing.
std::optional<unsigned long> swayFloatingWindow(pid_t pid);

// How many times `part` occurs in `text` (a program's output), overlapping ones counted.
size_t linesContaining(const std::string& text, const std::string& part);

// Polls `condition` until it holds or the time is up; returns whether it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s,
               std::chrono::milliseconds step = 50ms);

// Watches for `happened` over the whole of `window` and returns whether it never held. This is
// the one wait that is fixed in length on purpose: when the claim is that something does not
// happen, no event can end the wait, so the window is the claim itself. It ends early only when
// the thing happens after all.
bool nothingWithin(std::chrono::milliseconds window, const std::function<bool()>& happened);

// The complete lines of a file that is still being written, read on from where the last look
// ended, so that polling a long log stays cheap however long it grows.
class GrowingFile {
public:
    explicit GrowingFile(fs::path file = {});
    const std::vector<std::string>& lines();

private:
    fs::path file_;
    std::uintmax_t offset_ = 0;
    std::string pending_;
    std::vector<std::string> lines_;
};

class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A child process with its output in files. Ended with SIGKILL if still running when destroyed.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
            const fs::path& output);
    ~Process();
    Process(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits for the exit; returns the exit status, or nothing if it did not end in time.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Asks the process to end (SIGTERM) and waits for it.
    std::optional<int> terminate(std::chrono::milliseconds timeout = 10s);
    std::string output() const;
    const fs::path& outputFile() const { return output_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    fs::path output_;
};

// The workspace stand-in on a free port of 127.0.0.1, recording every request.
class StandIn {
public:
    explicit StandIn(const std::vector<std::string>& extraArguments = {});
    // Stops the service, so its port is unreachable, and starts it again on the same port.
    void stop();
    void restart();
    const std::string& base() const { return base_; }
    int port() const { return port_; }
    const fs::path& recordFile() const { return recordFile_; }
    // Requests and notes in the order the stand-in recorded them.
    const std::vector<nlohmann::json>& records() const;
    size_t recordCount() const { return records().size(); }
    // Requests whose target is exactly `target`.
    std::vector<nlohmann::json> requestsFor(const std::string& target) const;
    // Adds a waiting case ({"id", "lane", "from", "subject", "summary"}) for the signed-in user;
    // returns whether the stand-in took it.
    bool addCase(const nlohmann::json& item) const;
    // Events the stand-in noted, such as "loaded" for a page's load event.
    std::vector<nlohmann::json> notes(const std::string& event) const;
    // Waits for a note of `event`, about `detail` if one is given, among the records from the
    // `first`th on, and returns it.
    std::optional<nlohmann::json> waitForNote(const std::string& event, const std::optional<std::string>& detail = {},
                                              size_t first = 0, std::chrono::milliseconds timeout = 15s) const;

private:
    void launch(int port);

    TempDir dir_;
    fs::path recordFile_;
    mutable GrowingFile recordLines_;
    mutable size_t parsedLines_ = 0;
    mutable std::vector<nlohmann::json> records_;
    std::vector<std::string> extraArguments_;
    std::optional<Process> process_;
    std::string base_;
    int port_ = 0;
};

// A private home for the application: settings, state, web data and caches of its own.
class Profile {
public:
    Profile();
    const fs::path& root() const { return dir_.path(); }
    fs::path settingsFile() const;
    fs::path windowStateFile() const;
    void writeSettings(const nlohmann::json& object) const;
    std::map<std::string, std::string> environment() const;
    // Makes a program that appends every address it is handed, one a line, to `record` the
    // profile's default application for web, mail and phone addresses, folders, PDFs and text,
    // so that nothing the application hands over starts a real program.
    void installRecordingDefaultApplication(const fs::path& record) const;

private:
    TempDir dir_;
};

// Runs a program to its end, or for `timeout` at most, and returns what it printed.
std::string outputOf(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
                     std::chrono::milliseconds timeout = 60s);

// Activates an action of the running application over the session bus, as the desktop does;
// `parameter` is in GVariant text form, for example "('/inbox', 'Posteingang')".
bool activateAction(const std::string& name, const std::string& parameter = "");

// Clicks at a point of the screen (xdotool).
void clickAt(int x, int y);
// Gives a window the keyboard focus, types text into it and presses keys such as "Return",
// "Escape" or "ctrl+a" (xdotool). pressKey also types on a Wayland seat where canPressKeys()
// says so (wtype), into the window the compositor gave the focus; on sway, focusWindow takes a
// window that swayWindowTitled found.
void focusWindow(unsigned long window);
void typeText(const std::string& text);
void pressKey(const std::string& key);

// Every running process with its parent, as /proc tells.
std::map<pid_t, pid_t> processParents();

// `root` and every process descended from it.
std::set<pid_t> processTree(pid_t root);

// Whether the process has ended (a zombie nobody reaped yet counts as ended).
bool processEnded(pid_t pid);

// The engine's web content processes started by `pid`, directly or through its sandbox.
std::vector<pid_t> webProcessesOf(pid_t pid);

} // namespace e2e
