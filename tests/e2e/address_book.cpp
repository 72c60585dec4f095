#include "address_book.h"

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string_view>

namespace e2e {
namespace {

// The file's base name is the uid by which the source is known.
void writeSource(const fs::path& folder, const std::string& uid, const std::string& name, bool enabled)
{
    fs::create_directories(folder);
    std::ofstream(folder / (uid + ".source"))
        << "[Data Source]\nDisplayName=" << name << "\nEnabled=" << (enabled ? "true" : "false")
        << "\nParent=local-stub\n\n[Address Book]\nBackendName=local\n";
}

// A session bus that can start no service at all.
fs::path barrenConfig(const fs::path& folder, const std::string& address)
{
    // This empty folder is the only service directory in the configuration, so the bus finds
    // nothing to activate.
    const fs::path services = folder / "no-services";
    fs::create_directories(services);
    const fs::path config = folder / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><keep_umask/><listen>"
                          << address << "</listen><auth>EXTERNAL</auth><servicedir>" << services.string()
                          << "</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
                             "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    return config;
}

// Reads to the end of the stream instead of asking for a size, which /proc files report as zero. A
// file that cannot be opened gives an empty string.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace

PrivateAddressBook::PrivateAddressBook(const Profile& profile, bool withService)
    : environment_(profile.environment())
    , dir_("orvanta-bus")
{
    address_ = "unix:path=" + (dir_.path() / "bus").string();
    // Services started on the bus inherit the daemon's environment: the profile's folders, and
    // the bus itself as their session bus.
    environment_["DBUS_SESSION_BUS_ADDRESS"] = address_;
    // And a runtime folder of their own: a service that starts the accessibility bus would
    // otherwise put its socket where the test's own accessibility bus has it, and take it away
    // again when this bus ends.
    const fs::path runtime = dir_.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    environment_["XDG_RUNTIME_DIR"] = runtime.string();
    const fs::path sources = fs::path(environment_["XDG_CONFIG_HOME"]) / "evolution" / "sources";
    writeSource(sources, book, "Orvanta Test", true);
    writeSource(sources, disabledBook, "Orvanta Test (aus)", false);

    std::vector<std::string> argv {"/usr/bin/dbus-daemon", "--nofork"};
    if (withService) {
        argv.insert(argv.end(), {"--session", "--address=" + address_});
    } else {
        argv.push_back("--config-file=" + barrenConfig(dir_.path(), address_).string());
    }
    daemon_.emplace(argv, environment_, dir_.path() / "bus.log");
    ready_ = waitUntil([&] { return fs::exists(dir_.path() / "bus"); }, 10s);
}

PrivateAddressBook::~PrivateAddressBook()
{
    if (daemon_) daemon_->terminate();
    // The services end with their bus; any that lingers is ended, so nothing outlives the test.
    if (!waitUntil([&] { return processesOnBus().empty(); }, 5s)) {
        // The list is read anew, so only processes still there after the wait are killed.
        for (pid_t pid : processesOnBus()) ::kill(pid, SIGKILL);
        waitUntil([&] { return processesOnBus().empty(); }, 5s);
    }
}

bool PrivateAddressBook::add(const std::string& source, const std::vector<std::string>& vcards)
{
    const fs::path file = dir_.path() / "cards.vcf";
    {
        // The inner scope closes the stream, so all cards are written out before the tool opens
        // the file.
        std::ofstream out(file, std::ios::trunc);
        for (const auto& card : vcards) out << card << "\n";
    }
    Process tool({(buildDir() / "tests" / "orvanta-test-address-book").string(), source, file.string()}, environment_,
                 dir_.path() / "tool.log");
    return tool.wait(60s) == 0;
}

bool PrivateAddressBook::activateAction(const std::string& name, const std::string& parameter)
{
    // The parameter is GVariant text and becomes one variant in an array: 'x' with its quotes
    // gives [<'x'>], and an empty one gives []. A string must therefore bring its own quotes.
    Process call({"/usr/bin/gdbus", "call", "--session", "--dest", "app.orvanta.Desktop", "--object-path",
                  "/app/orvanta/Desktop", "--method", "org.freedesktop.Application.ActivateAction", name,
                  parameter.empty() ? "[]" : "[<" + parameter + ">]", "{}"},
                 {{"DBUS_SESSION_BUS_ADDRESS", address_}}, "/dev/null");
    return call.wait(10s) == 0;
}

std::vector<pid_t> PrivateAddressBook::processesOnBus() const
{
    // The daemon was started with this variable too, so it counts as a process on the bus until it
    // ends.
    const std::string mark = std::string("DBUS_SESSION_BUS_ADDRESS=") + address_;
    std::vector<pid_t> found;
    for (const auto& [pid, parent] : processParents()) {
        (void)parent;
        // Skipping the test's own process keeps the destructor from ever killing it.
        if (pid == ::getpid() || processEnded(pid)) continue;
        // An environment that cannot be read is empty and matches nothing.
        const std::string environ = readFile(fs::path("/proc") / std::to_string(pid) / "environ");
        size_t start = 0;
        while (start < environ.size()) {
            // Entries are separated by NUL bytes. For "A=1\0B=2\0" the starts are 0 and 4, and 8
            // ends the loop; a last entry without a NUL runs to the end.
            const size_t end = environ.find('\0', start);
            const size_t stop = end == std::string::npos ? environ.size() : end;
            // Services started on the bus are given its address with the bus's id appended.
            const std::string_view entry(environ.data() + start, stop - start);
            // Requiring the comma keeps a longer path that merely begins with this address, such
            // as one ending in "bus2", from matching.
            if (entry == mark || entry.starts_with(mark + ",")) {
                found.push_back(pid);
                break;
            }
            start = stop + 1;
        }
    }
    return found;
}

} // namespace e2e
