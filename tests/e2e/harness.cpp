#include "harness.h"

#include <httplib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

fs::path buildDir()
{
    return ORVANTA_BUILD_DIR;
}

// Counts occurrences rather than lines: a line holding the part twice adds two. Each search
// resumes one character after the last hit, so overlapping hits count too: "aa" in "aaa" gives 2.
size_t linesContaining(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Checks first and sleeps afterwards, so a condition that already holds costs no delay. The
// condition runs on the calling thread and is not interrupted, so a slow one can carry the wait
// past the timeout.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(step);
    }
    // One last look after the deadline catches what came true during the final sleep, and makes a
    // timeout of zero still check once.
    return condition();
}

// Takes the whole window when it succeeds, and returns false as soon as the event is seen.
bool nothingWithin(std::chrono::milliseconds window, const std::function<bool()>& happened)
{
    return !waitUntil(happened, window);
}

GrowingFile::GrowingFile(fs::path file)
    : file_(std::move(file))
{
}

// Reads only what was appended since the last call, so the file must grow and never be rewritten
// or cut. A file that does not exist yet yields the lines so far, none at first. The returned
// reference is to the member, which later calls extend.
const std::vector<std::string>& GrowingFile::lines()
{
    std::ifstream in(file_, std::ios::binary);
    if (!in) return lines_;
    in.seekg(static_cast<std::streamoff>(offset_));
    const std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    offset_ += chunk.size();
    pending_ += chunk;
    // A writer may be caught in the middle of a line, so the part without a newline stays in
    // pending_. Reading "a\nb" and later "c\n" gives the lines "a" and "bc".
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
    }
    return lines_;
}

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp creates the folder and replaces the X's in place, so pattern holds the real name
    // only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The overload with an error code does not throw on a file it cannot remove, which matters in
    // a destructor.
    std::error_code error;
    fs::remove_all(path_, error);
}

// The program gets this process's environment with the given entries laid over it. argv needs at
// least one element, and the first must be a path, since execve does not search PATH.
Process::Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                 const fs::path& output)
    : output_(output)
{
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Only the first equals sign separates, so "A=b=c" becomes the key A with the value "b=c".
        const auto equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [key, value] : environment) merged[key] = value;

    std::vector<std::string> envStrings;
    for (const auto& [key, value] : merged) envStrings.push_back(key + "=" + value);
    // Pointers are taken only once envStrings is complete, because a growing vector would move its
    // strings and leave earlier pointers dangling. All of this is built before the fork, so the
    // child has nothing left to allocate.
    std::vector<char*> envp;
    for (auto& text : envStrings) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& text : args) argp.push_back(text.data());
    argp.push_back(nullptr);

    pid_ = ::fork();
    // The child puts itself in a process group of its own, so that the destructor can reach its
    // descendants as well. If the program cannot be executed, the child ends with 127, as a shell
    // reports it.
    if (pid_ == 0) {
        // Appending keeps what an earlier run wrote to the same file, and lets standard output and
        // standard error share it without overwriting each other.
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        ::setpgid(0, 0);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_)
    , status_(other.status_)
    , output_(std::move(other.output_))
{
    // The moved-from object must give up the process, or its destructor would kill what the new
    // owner still runs.
    other.pid_ = -1;
}

Process::~Process()
{
    // The negative pid addresses the child's whole group. The child is also signalled by itself,
    // because it may not have reached setpgid yet, and then there is no such group.
    if (pid_ > 0 && running()) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        // Waiting collects the killed child, which would otherwise stay as a zombie.
        wait(5s);
    }
}

// Also collects the exit status, which waitpid hands out only once; it is therefore kept in
// status_, and the pid is not asked about again after that.
bool Process::running()
{
    if (status_ || pid_ <= 0) return false;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        // A death by signal is reported as a shell does: 128 plus the signal's number, so SIGKILL
        // (9) gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

// Empty if the process is still running when the time is up; otherwise its exit status, also when
// it had ended before the call.
std::optional<int> Process::wait(std::chrono::milliseconds timeout)
{
    waitUntil([this] { return !running(); }, timeout, 20ms);
    return status_;
}

// Asks only the process itself, not its group, and does not follow up with SIGKILL: a process that
// outlasts the timeout keeps running and the result is empty.
std::optional<int> Process::terminate(std::chrono::milliseconds timeout)
{
    if (running()) ::kill(pid_, SIGTERM);
    return wait(timeout);
}

std::string Process::output() const
{
    std::ifstream in(output_);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

StandIn::StandIn(const std::vector<std::string>& extraArguments)
    : dir_("orvanta-standin")
    , recordFile_(dir_.path() / "requests.jsonl")
    , recordLines_(recordFile_)
    , extraArguments_(extraArguments)
{
    // Port 0 leaves the choice of port to the started program; launch reads the real one from its
    // output.
    launch(0);
}

void StandIn::launch(int port)
{
    std::vector<std::string> argv {(buildDir() / "orvanta-workspace").string(), "--port", std::to_string(port),
                                   "--record", recordFile_.string()};
    argv.insert(argv.end(), extraArguments_.begin(), extraArguments_.end());
    const fs::path output = dir_.path() / ("stand-in-" + std::to_string(port) + ".log");
    process_.emplace(argv, std::map<std::string, std::string> {}, output);
    const std::regex listening(R"(listening on (http://127\.0\.0\.1:(\d+)))");
    std::smatch match;
    // The matches point into this string, so it must outlive them and stay unchanged until base_
    // and port_ are taken from it.
    std::string text;
    const bool up = waitUntil([&] {
        text = process_->output();
        return std::regex_search(text, match, listening);
    });
    if (!up) throw std::runtime_error("the stand-in did not start: " + text);
    base_ = match[1];
    port_ = std::stoi(match[2]);
}

void StandIn::stop()
{
    process_->terminate();
    process_.reset();
}

// Uses the port of the first launch again, so the address stays valid for an application that
// already knows it. The records go on in the same file, and those already read are kept.
void StandIn::restart()
{
    launch(port_);
}

// Parses just the lines added since the last call. A line that is not JSON is skipped, so
// positions in the result count records and may differ from line numbers in the file.
const std::vector<nlohmann::json>& StandIn::records() const
{
    const auto& lines = recordLines_.lines();
    for (; parsedLines_ < lines.size(); ++parsedLines_) {
        auto parsed = nlohmann::json::parse(lines[parsedLines_], nullptr, false);
        if (!parsed.is_discarded()) records_.push_back(std::move(parsed));
    }
    return records_;
}

std::vector<nlohmann::json> StandIn::requestsFor(const std::string& target) const
{
    std::vector<nlohmann::json> out;
    for (auto& record : records()) {
        if (record.value("target", "") == target) out.push_back(record);
    }
    return out;
}

bool StandIn::addCase(const nlohmann::json& item) const
{
    httplib::Client browser("127.0.0.1", port_);
    const auto answer = browser.Post("/__cases", item.dump(), "application/json");
    // An answer is missing when the connection fails, so that counts as false just like any status
    // other than 204.
    return answer && answer->status == 204;
}

std::vector<nlohmann::json> StandIn::notes(const std::string& event) const
{
    std::vector<nlohmann::json> out;
    for (auto& record : records()) {
        if (record.value("event", "") == event) out.push_back(record);
    }
    return out;
}

// Looks at records from position `first` on: pass the count taken before the action, so that an
// earlier note of the same kind does not satisfy the wait. Without a detail, any note of the event
// will do.
std::optional<nlohmann::json> StandIn::waitForNote(const std::string& event, const std::optional<std::string>& detail,
                                                   size_t first, std::chrono::milliseconds timeout) const
{
    std::optional<nlohmann::json> found;
    waitUntil(
        [&] {
            const auto& all = records();
            for (size_t i = first; i < all.size(); ++i) {
                if (all[i].value("event", "") == event && (!detail || all[i].value("detail", "") == *detail)) {
                    found = all[i];
                    return true;
                }
            }
            // Later looks need not read again what held no such note.
            first = all.size();
            return false;
        },
        timeout);
    return found;
}

Profile::Profile()
    : dir_("orvanta-profile")
{
}

fs::path Profile::settingsFile() const
{
    return root() / "config" / "orvanta" / "defaults.json";
}

fs::path Profile::windowStateFile() const
{
    return root() / "state" / "orvanta" / "window.json";
}

void Profile::writeSettings(const nlohmann::json& object) const
{
    fs::create_directories(settingsFile().parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    // Earlier settings are replaced, not merged.
    std::ofstream(settingsFile()) << object.dump(2);
}

// Points the home and XDG folders into the profile's own folder. The config and state paths here
// must agree with settingsFile and windowStateFile, which spell out the same subfolders.
std::map<std::string, std::string> Profile::environment() const
{
    return {
        {"HOME", root().string()},
        {"XDG_CONFIG_HOME", (root() / "config").string()},
        {"XDG_DATA_HOME", (root() / "data").string()},
        {"XDG_CACHE_HOME", (root() / "cache").string()},
        {"XDG_STATE_HOME", (root() / "state").string()},
        // Lowers the web process's memory under Xvfb, where nothing is composited anyway.
        {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
        {"LANGUAGE", "de_DE"},
    };
}

// Goes by DISPLAY alone, so a Wayland session that also sets DISPLAY counts as X11.
bool onX11()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// Makes a script the default application for the types below; each opening appends the address it
// was given to `record` as one line. It takes effect for programs started with this profile's
// environment, whose XDG folders lead to both files written here.
void Profile::installRecordingDefaultApplication(const fs::path& record) const
{
    const fs::path applications = root() / "data" / "applications";
    fs::create_directories(applications);
    const fs::path script = root() / "record-address";
    // The record path stands between single quotes in the script, so it must not contain one
    // itself.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
    ::chmod(script.c_str(), 0755);
    const std::vector<std::string> types = {"x-scheme-handler/http",
                                            "x-scheme-handler/https",
                                            "x-scheme-handler/mailto",
                                            "x-scheme-handler/tel",
                                            "inode/directory",
                                            "application/pdf",
                                            "text/plain"};
    std::ofstream entry(applications / "recorder.desktop");
    entry << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << script.string()
          << " %u\nNoDisplay=true\nMimeType=";
    for (const auto& type : types) entry << type << ";";
    entry << "\n";
    fs::create_directories(root() / "config");
    std::ofstream defaults(root() / "config" / "mimeapps.list");
    defaults << "[Default Applications]\n";
    for (const auto& type : types) defaults << type << "=recorder.desktop\n";
}

// The parameter is GVariant text and goes in as it stands, so a string needs quotes of its own:
// 'x' is sent as [<'x'>], and an empty parameter as an empty list. True only if gdbus exits with 0
// within ten seconds.
bool activateAction(const std::string& name, const std::string& parameter)
{
    Process call({"/usr/bin/gdbus", "call", "--session", "--dest", "app.orvanta.Desktop", "--object-path",
                  "/app/orvanta/Desktop", "--method", "org.freedesktop.Application.ActivateAction", name,
                  parameter.empty() ? "[]" : "[<" + parameter + ">]", "{}"},
                 {}, "/dev/null");
    return call.wait(10s) == 0;
}

// Returns standard output and standard error together. On a timeout it returns what was written so
// far, and the process is killed when it goes out of scope.
std::string outputOf(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                     std::chrono::milliseconds timeout)
{
    // The counter sets runs within this process apart, and the pid sets apart test processes
    // running at the same time.
    static int runs = 0;
    const fs::path output =
        fs::temp_directory_path() / ("orvanta-output-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    Process process(argv, environment, output);
    process.wait(timeout);
    std::string text = process.output();
    fs::remove(output);
    return text;
}

void clickAt(int x, int y)
{
    Process click({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, {},
                  "/dev/null");
    click.wait(10s);
}

bool onSway()
{
    const char* socket = std::getenv("SWAYSOCK");
    return !onX11() && socket != nullptr && *socket != '\0';
}

namespace {

using SwayMatch = std::function<bool(const nlohmann::json& window, bool floating)>;

// Looks through sway's tree of containers, tiled and floating, for a window of `pid` that
// `matches`; a window without a title has none in the tree.
std::optional<unsigned long> findSwayWindow(const nlohmann::json& node, pid_t pid, const SwayMatch& matches,
                                            bool floating = false)
{
    // The id returned is the container's, which focusWindow later passes to sway as con_id. The
    // search goes depth first and stops at the first match.
    const auto owner = node.find("pid");
    if (owner != node.end() && owner->is_number_integer() && owner->get<pid_t>() == pid && node.contains("id") &&
        matches(node, floating))
        return node["id"].get<unsigned long>();
    for (const char* children : {"nodes", "floating_nodes"}) {
        const auto list = node.find(children);
        if (list == node.end() || !list->is_array()) continue;
        for (const auto& child : *list) {
            // The flag is inherited: whatever lies inside a floating container counts as floating,
            // even when it is listed under that container's "nodes".
            if (const auto found =
                    findSwayWindow(child, pid, matches, floating || std::string(children) == "floating_nodes"))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<unsigned long> findSwayWindow(pid_t pid, const SwayMatch& matches)
{
    const auto tree =
        nlohmann::json::parse(outputOf({"/usr/bin/swaymsg", "-r", "-t", "get_tree"}, {}, 10s), nullptr, false);
    if (tree.is_discarded()) return std::nullopt;
    return findSwayWindow(tree, pid, matches);
}

} // namespace

std::optional<unsigned long> swayWindowTitled(pid_t pid, const std::string& title)
{
    return findSwayWindow(pid, [&](const nlohmann::json& window, bool) {
        // A window whose name is missing or null compares as an empty title, so asking for ""
        // finds it.
        const auto name = window.find("name");
        return (name != window.end() && name->is_string() ? name->get<std::string>() : std::string()) == title;
    });
}

std::optional<unsigned long> swayFloatingWindow(pid_t pid)
{
    return findSwayWindow(pid, [](const nlohmann::json&, bool floating) { return floating; });
}

// The number must be of the kind the desktop uses: a container id from the sway lookups above on
// sway, an X window id otherwise.
void focusWindow(unsigned long window)
{
    if (onSway()) {
        Process focus({"/usr/bin/swaymsg", "[con_id=" + std::to_string(window) + "]", "focus"}, {}, "/dev/null");
        focus.wait(10s);
        return;
    }
    Process focus({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window)}, {}, "/dev/null");
    focus.wait(10s);
}

void typeText(const std::string& text)
{
    // The double dash ends the options, so text beginning with a hyphen is typed and not parsed.
    std::vector<std::string> argv {"/usr/bin/xdotool", "type", "--delay", "20", "--", text};
    // As pressKey does: the keymap first, then the text.
    if (!onX11()) argv = {"/usr/bin/wtype", "-k", "Shift_L", "-s", "1500", "-d", "20", "--", text};
    Process type(argv, {}, "/dev/null");
    type.wait(60s);
}

bool canPressKeys()
{
    const char* keys = std::getenv("ORVANTA_WAYLAND_KEYS");
    return onX11() || (keys != nullptr && std::string(keys) == "wtype");
}

void pressKey(const std::string& key)
{
    std::vector<std::string> argv {"/usr/bin/xdotool", "key", "--", key};
    if (!onX11()) {
        // Each run of wtype is a new virtual keyboard with a keymap of its own, which reaches the
        // window with the keyboard's first key. A key typed before the keymap is there arrives
        // without its meaning, and GTK's accelerators ignore it: a lone Shift goes first, and the
        // combination only once the keymap has had time to arrive.
        // "ctrl+shift+plus": the modifiers held down around the last key, then let go. A second
        // lone Shift after a pause lets the last key's release arrive before the keyboard goes.
        std::vector<std::string> parts;
        // The plus sign separates the names, so the plus key itself has to be written "plus". At
        // least one name is needed, as the last is taken as the key to press.
        std::istringstream names(key);
        for (std::string part; std::getline(names, part, '+');) parts.push_back(part);
        // wtype's keymap gives each symbol a key of its own, with Shift changing nothing: the
        // symbol a keyboard gives for Shift-Tab, which GTK's focus keys expect, is named.
        if (parts.size() > 1 && parts.back() == "Tab" &&
            std::find(parts.begin(), parts.end() - 1, "shift") != parts.end() - 1)
            parts.back() = "ISO_Left_Tab";
        argv = {"/usr/bin/wtype", "-k", "Shift_L", "-s", "1500"};
        // For "ctrl+shift+plus" this builds -M ctrl -M shift -k plus -m ctrl -m shift: every part
        // but the last is held, then released.
        for (size_t i = 0; i + 1 < parts.size(); ++i) argv.insert(argv.end(), {"-M", parts[i]});
        argv.insert(argv.end(), {"-k", parts.back()});
        for (size_t i = 0; i + 1 < parts.size(); ++i) argv.insert(argv.end(), {"-m", parts[i]});
        argv.insert(argv.end(), {"-s", "300", "-k", "Shift_R"});
    }
    Process press(argv, {}, "/dev/null");
    press.wait(10s);
}

std::map<pid_t, pid_t> processParents()
{
    std::map<pid_t, pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The command name stands in parentheses and may itself contain spaces or a closing one,
        // so the fields are read after the last. "42 (a) b) S 7" gives state S and parent 7. A
        // process that ended since the listing leaves an empty line and is skipped.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        out[std::stoi(name)] = parent;
    }
    return out;
}

std::set<pid_t> processTree(pid_t root)
{
    const auto parents = processParents();
    std::set<pid_t> out {root};
    // Repeats until a pass adds nothing. The map is ordered by pid, and a child can have a lower
    // pid than its parent once pids wrap around, so a single pass could miss it.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents) {
            if (out.count(parent) != 0 && out.insert(pid).second) grew = true;
        }
    }
    return out;
}

// A zombie counts as ended: it has stopped running and only waits for its parent to collect it,
// though its /proc entry is still there.
bool processEnded(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

std::vector<pid_t> webProcessesOf(pid_t pid)
{
    // In the engine's sandbox a web process is no child of the application's but one of
    // bubblewrap's, which the application started.
    std::vector<pid_t> out;
    for (pid_t descendant : processTree(pid)) {
        if (descendant == pid) continue;
        std::ifstream comm("/proc/" + std::to_string(descendant) + "/comm");
        std::string command;
        std::getline(comm, command);
        // Linux cuts the name in comm to 15 characters, which is why the last letter of
        // WebKitWebProcess is absent here.
        if (command.rfind("WebKitWebProces", 0) == 0) out.push_back(descendant);
    }
    return out;
}

} // namespace e2e
