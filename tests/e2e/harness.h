#pragma once

#include <nlohmann/json.hpp>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Helpers for tests that run the real programs: processes, private profiles and the stand-in.
namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path buildDir();

// Polls `condition` until it holds or the time is up; returns whether it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s,
               std::chrono::milliseconds step = 50ms);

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
    std::vector<nlohmann::json> records() const;
    // Requests whose target is exactly `target`.
    std::vector<nlohmann::json> requestsFor(const std::string& target) const;
    // Events the stand-in noted, such as "loaded" for a page's load event.
    std::vector<nlohmann::json> notes(const std::string& event) const;

private:
    void launch(int port);

    TempDir dir_;
    fs::path recordFile_;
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

private:
    TempDir dir_;
};

// Activates an action of the running application over the session bus, as the desktop does;
// `parameter` is in GVariant text form, for example "('/inbox', 'Posteingang')".
bool activateAction(const std::string& name, const std::string& parameter = "");

// Clicks at a point of the screen (xdotool).
void clickAt(int x, int y);
// Gives a window the keyboard focus, types text into it and presses keys such as "Return",
// "Escape" or "ctrl+a" (xdotool).
void focusWindow(unsigned long window);
void typeText(const std::string& text);
void pressKey(const std::string& key);

// Every running process with its parent, as /proc tells.
std::map<pid_t, pid_t> processParents();

// The engine's web content processes started by `pid`.
std::vector<pid_t> webProcessesOf(pid_t pid);

// Starts build/orvanta with the profile's environment plus `extra`.
Process startApp(const Profile& profile, const std::map<std::string, std::string>& extra = {},
                 const std::string& outputName = "app.log");

} // namespace e2e
