// The web processes in the engine's sandbox: what they see of the system, and the start on a
// system that cannot make the sandbox's namespaces.
#include "running_app_fixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace e2e {
namespace {

const std::string unconfinedLine = "Orvanta Sandbox: aus";

// The mount namespace a process lives in, as the kernel names it ("mnt:[4026531841]").
std::string mountNamespaceOf(pid_t pid)
{
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/ns/mnt", error).string();
}

// A path as the process `pid` sees it in its own root.
fs::path seenBy(pid_t pid, const fs::path& path)
{
    return fs::path("/proc/" + std::to_string(pid) + "/root") / path.relative_path();
}

// Without a session bus the desktop's libraries start one of their own for the X display
// (dbus-launch), as for any program started without one, and it outlives the application. The
// ones started for the profile's home are ended with it.
void endBusesStartedFor(const fs::path& home)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(home / ".dbus" / "session-bus", error)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("DBUS_SESSION_BUS_PID=")) continue;
            const pid_t pid = std::stoi(line.substr(line.find('=') + 1));
            std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
            std::string name;
            std::getline(command, name, '\0');
            if (name.ends_with("dbus-daemon")) ::kill(pid, SIGTERM);
        }
    }
}

class SandboxTest : public RunningAppTest { };

TEST_F(SandboxTest, TheWebProcessRunsInARootOfItsOwnWithoutTheUsersFiles)
{
    const fs::path letter = profile.root() / "Dokumente" / "Brief.txt";
    fs::create_directories(letter.parent_path());
    std::ofstream(letter) << "nur für mich\n";
    ASSERT_TRUE(app.start()) << app.output();

    const auto processes = webProcessesOf(app.pid());
    ASSERT_FALSE(processes.empty()) << "no web process below the application";
    const std::string ours = mountNamespaceOf(app.pid());
    ASSERT_FALSE(ours.empty());
    EXPECT_TRUE(fs::exists(seenBy(app.pid(), letter))) << "the application itself sees the file";
    for (pid_t process : processes) {
        SCOPED_TRACE("web process " + std::to_string(process));
        EXPECT_NE(mountNamespaceOf(process), ours);
        // The system's libraries are there, so the look into its root works, and the file is not,
        // nor its folder. (Of the home itself the engine grants a few folders of fonts and caches.)
        EXPECT_TRUE(fs::exists(seenBy(process, "/usr/lib")));
        EXPECT_FALSE(fs::exists(seenBy(process, letter)));
        EXPECT_FALSE(fs::exists(seenBy(process, letter.parent_path())));
    }
    EXPECT_EQ(app.output().find(unconfinedLine), std::string::npos) << app.output();
}

// A system where bubblewrap cannot make the namespaces (unprivileged user namespaces switched off,
// or an old container): a bubblewrap that refuses as it would there. The engine would start its
// web process in it and lose it at once, again and again; the application starts the page
// without the sandbox and says so once.
TEST_F(SandboxTest, WhereTheNamespacesCannotBeMadeThePageLoadsWithoutTheSandbox)
{
    const fs::path refusing = profile.root() / "bwrap";
    std::ofstream(refusing) << "#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\nexit 1\n";
    ::chmod(refusing.c_str(), 0755);
    ASSERT_TRUE(app.start({.environment = {{"ORVANTA_SANDBOX_PROBE", refusing.string()}}})) << app.output();

    const std::string output = app.output();
    EXPECT_EQ(linesContaining(output, unconfinedLine), 1u) << output;
    EXPECT_NE(output.find("keine Namensräume anlegen, Status 1"), std::string::npos) << output;
    const auto processes = webProcessesOf(app.pid());
    ASSERT_FALSE(processes.empty());
    for (pid_t process : processes) EXPECT_EQ(mountNamespaceOf(process), mountNamespaceOf(app.pid()));
    EXPECT_EQ(standIn.notes("loaded").size(), 1u);
}

// An address left behind by an earlier session, under tmux or ssh: the engine's bus proxy could not
// start in its sandbox and ended the application. The address counts as no session bus, and the
// page still runs in the sandbox. On X11 only: on Wayland the harness finds the window through the
// accessibility bus, which a run without a session bus has not.
class SandboxOnX11Test : public SandboxTest { };

TEST_F(SandboxOnX11Test, AStaleSessionBusAddressCountsAsNoSessionBus)
{
    const std::string stale = "unix:path=/nonexistent/bus";
    struct EndBuses {
        fs::path home;
        ~EndBuses() { endBusesStartedFor(home); }
    } endBuses {profile.root()};
    ASSERT_TRUE(app.start({.environment = {{"DBUS_SESSION_BUS_ADDRESS", stale}}})) << app.output();

    EXPECT_TRUE(app.running());
    const std::string output = app.output();
    EXPECT_EQ(linesContaining(output, "Orvanta Sitzungsbus: "), 1u) << output;
    EXPECT_NE(output.find("Orvanta Sitzungsbus: " + stale + " antwortet nicht, die Anwendung läuft ohne Sitzungsbus"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find(unconfinedLine), std::string::npos) << output;
    const auto processes = webProcessesOf(app.pid());
    ASSERT_FALSE(processes.empty()) << "no web process below the application";
    for (pid_t process : processes) EXPECT_NE(mountNamespaceOf(process), mountNamespaceOf(app.pid()));
    EXPECT_EQ(standIn.notes("loaded").size(), 1u);
}

} // namespace
} // namespace e2e
