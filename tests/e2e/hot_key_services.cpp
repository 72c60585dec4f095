/*
 * Starts helper programs as child processes and turns what they print, record or exit with into
 * answers a test can assert on. Some constructors wait for a sign that the helper is ready, but
 * none reports a failure, so a test asks holds() or up() first. Members initialise in declaration
 * order, so a helper's temporary folder exists before its process starts and outlives it. The
 * desktop settings keep no process: they run gsettings anew for a call, with one stored
 * environment.
 */
#include "hot_key_services.h"

#include <regex>

namespace e2e {
namespace {

// Weston's argument, up() and environment() have to agree on this name.
constexpr const char* waylandSocket = "orvanta-wayland";

fs::path grabberProgram()
{
    return buildDir() / "tests" / "orvanta-test-key-grabber";
}

} // namespace

bool KeyGrabber::canGrab()
{
    Process once({grabberProgram().string()}, {}, "/dev/null");
    // A run that outlasts the ten seconds yields an empty optional, which is unequal to 0, so it
    // counts as no grab.
    return once.wait(10s) == 0;
}

KeyGrabber::KeyGrabber()
    : dir_("orvanta-grabber")
    , process_({grabberProgram().string(), "--hold"}, {}, dir_.path() / "output")
{
}

bool KeyGrabber::holds()
{
    // A refusal ends the wait as well, so a lost grab is known without sitting out the timeout;
    // with neither word in time the answer is false.
    waitUntil([&] {
        const std::string said = process_.output();
        return said.find("grabbed") != std::string::npos || said.find("refused") != std::string::npos;
    });
    return process_.output().find("grabbed") != std::string::npos;
}

bool KeyGrabber::waitForPress(std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return pressed(); }, timeout);
}

bool KeyGrabber::pressed() const
{
    return process_.output().find("pressed") != std::string::npos;
}

HeadlessWayland::HeadlessWayland()
    : runtime_("orvanta-runtime")
    , process_({"/usr/bin/weston", "--backend=headless-backend.so", std::string("--socket=") + waylandSocket,
                "--idle-time=0"},
               {{"XDG_RUNTIME_DIR", runtime_.path().string()}}, runtime_.path() / "weston.log")
{
    waitUntil([&] { return up(); });
}

HeadlessWayland::~HeadlessWayland()
{
    // Weston has to end before runtime_ goes, since its socket and log lie in that folder.
    process_.terminate();
}

bool HeadlessWayland::up() const
{
    return fs::exists(runtime_.path() / waylandSocket);
}

std::map<std::string, std::string> HeadlessWayland::environment() const
{
    return {
        {"XDG_RUNTIME_DIR", runtime_.path().string()},
        {"WAYLAND_DISPLAY", waylandSocket},
        {"GDK_BACKEND", "wayland"},
    };
}

StandInPortal::StandInPortal(const std::vector<std::string>& arguments)
    : dir_("orvanta-portal")
    , recordFile_(dir_.path() / "calls.jsonl")
    , lines_(recordFile_)
    , process_(
          [&] {
              // recordFile_ is declared before process_, so it is already set when this runs in
              // the initialiser list.
              std::vector<std::string> argv {"/usr/bin/python3", ORVANTA_SOURCE_DIR "/tests/e2e/stand_in_portal.py",
                                             "--record", recordFile_.string()};
              argv.insert(argv.end(), arguments.begin(), arguments.end());
              return argv;
          }(),
          {}, dir_.path() / "output")
{
    waitFor("ready");
}

StandInPortal::~StandInPortal()
{
    process_.terminate();
}

bool StandInPortal::up()
{
    // The "ready" record stays in records_ after the process has died, so running() is asked too.
    return process_.running() && waitFor("ready", 0s).has_value();
}

const std::vector<nlohmann::json>& StandInPortal::records()
{
    const auto& lines = lines_.lines();
    for (; parsed_ < lines.size(); ++parsed_) {
        // With exceptions off, a malformed line comes back discarded and is skipped for good, as
        // parsed_ moves past it; records_ can thus be shorter than the lines.
        auto record = nlohmann::json::parse(lines[parsed_], nullptr, false);
        if (!record.is_discarded()) records_.push_back(std::move(record));
    }
    return records_;
}

std::optional<nlohmann::json> StandInPortal::waitFor(const std::string& event, std::chrono::milliseconds timeout)
{
    std::optional<nlohmann::json> found;
    waitUntil(
        [&] {
            // The search starts at the oldest record, so an event from before the call matches at
            // once.
            for (const auto& record : records()) {
                if (record.value("event", "") == event) {
                    found = record;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

int StandInPortal::press(const std::string& shortcut)
{
    const fs::path output = dir_.path() / "press-output";
    Process call({"/usr/bin/gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop", "--object-path",
                  "/org/freedesktop/portal/desktop", "--method", "app.orvanta.test.PortalControl.Press", shortcut},
                 {}, output);
    call.wait(10s);
    const std::string said = call.output();
    fs::remove(output);
    std::smatch count;
    // An answer of "(uint32 1,)" gives 1. Matching the type name keeps its own 32 from being taken
    // as the count; output without it gives -1.
    return std::regex_search(said, count, std::regex(R"(uint32 (\d+))")) ? std::stoi(count[1]) : -1;
}

bool forgeActivation(const std::string& destination, const std::string& session, const std::string& shortcut)
{
    // The arguments are GVariant text, hence the inner quotes; the empty dictionary needs its type
    // spelled out. Exit status 0 tells only that the signal was sent.
    Process emit({"/usr/bin/gdbus", "emit", "--session", "--dest", destination, "--object-path",
                  "/org/freedesktop/portal/desktop", "--signal", "org.freedesktop.portal.GlobalShortcuts.Activated",
                  "objectpath '" + session + "'", "'" + shortcut + "'", "uint64 1", "@a{sv} {}"},
                 {}, "/dev/null");
    return emit.wait(10s) == 0;
}

PrivateDesktopSettings::PrivateDesktopSettings(std::map<std::string, std::string> profile)
    : environment_(std::move(profile))
{
    // Replaces a backend the profile may already name.
    environment_["GSETTINGS_BACKEND"] = "keyfile";
}

std::string PrivateDesktopSettings::gsettings(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv {"/usr/bin/gsettings"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string out = outputOf(argv, environment_);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string PrivateDesktopSettings::entrySchema(const std::string& path)
{
    // The schema is relocatable, so gsettings needs the entry's path after a colon.
    return std::string(mediaKeys) + ".custom-keybinding:" + path;
}

std::string PrivateDesktopSettings::entry(const std::string& path, const std::string& key) const
{
    return gsettings({"get", entrySchema(path), key});
}

void PrivateDesktopSettings::setEntry(const std::string& path, const std::string& key, const std::string& value) const
{
    gsettings({"set", entrySchema(path), key, value});
}

void PrivateDesktopSettings::addUsersEntry(const std::string& binding) const
{
    setEntry(users, "name", "Terminal");
    setEntry(users, "command", "gnome-terminal");
    setEntry(users, "binding", binding);
    // Replaces the whole list, and comes last so that the entry is complete once listed.
    gsettings({"set", mediaKeys, "custom-keybindings", "['" + users + "']"});
}

bool PrivateDesktopSettings::usersEntryIs(const std::string& binding) const
{
    // gsettings prints strings in single quotes, so Terminal, written bare, reads back as
    // 'Terminal'.
    return entry(users, "name") == "'Terminal'" && entry(users, "command") == "'gnome-terminal'" &&
        entry(users, "binding") == "'" + binding + "'";
}

} // namespace e2e
