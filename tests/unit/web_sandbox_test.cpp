#include "posix/bubblewrap_probe.h"
#include "posix/bus_socket_probe.h"
#include "window/session_bus.h"
#include "window/web_sandbox.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace orvanta {
namespace {

using Outcome = SandboxProbeResult::Outcome;

TEST(WebSandboxTest, TheSandboxIsOnWhereAWebProcessCanStartInIt)
{
    struct Case {
        const char* name;
        SandboxFacts facts;
        bool probeNeeded;
        bool enabled;
        // A part of the log line; empty for no line at all.
        std::string logged;
    };
    const SandboxProbeResult ran {Outcome::Ran, 0};
    const Case cases[] = {
        {"bubblewrap makes the namespaces", {false, true, true, ran}, true, true, ""},
        {"unprivileged namespaces off",
         {false, true, true, SandboxProbeResult {Outcome::Failed, 1}},
         true,
         false,
         "keine Namensräume anlegen, Status 1"},
        {"bubblewrap killed by a signal",
         {false, true, true, SandboxProbeResult {Outcome::Failed, 137}},
         true,
         false,
         "Status 137"},
        {"bubblewrap does not start",
         {false, true, true, SandboxProbeResult {Outcome::NotStarted, 0}},
         true,
         false,
         "bubblewrap startet nicht"},
        {"bubblewrap hangs",
         {false, true, true, SandboxProbeResult {Outcome::NoAnswer, 0}},
         true,
         false,
         "bubblewrap antwortet nicht"},
        {"the trial run was never made", {false, true, true, std::nullopt}, true, false, "bubblewrap startet nicht"},
        {"bubblewrap missing", {false, false, true, std::nullopt}, false, false, "bubblewrap fehlt"},
        // The engine ends the application when it cannot start the proxy.
        {"bus proxy missing", {false, true, false, std::nullopt}, false, false, "xdg-dbus-proxy fehlt"},
        {"inside Flatpak, which confines by its portal", {true, false, false, std::nullopt}, false, true, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(sandboxNeedsProbe(test.facts), test.probeNeeded);
        const SandboxChoice choice = chooseSandbox(test.facts);
        EXPECT_EQ(choice.enabled, test.enabled);
        if (test.logged.empty()) {
            EXPECT_EQ(choice.logLine, "");
        } else {
            EXPECT_TRUE(choice.logLine.starts_with("Orvanta Sandbox: aus")) << choice.logLine;
            EXPECT_NE(choice.logLine.find(test.logged), std::string::npos) << choice.logLine;
        }
    }
}

// The trial run's adapter, with programs in bubblewrap's place that end as it can.
TEST(WebSandboxTest, TheTrialRunTellsHowBubblewrapEnded)
{
    namespace fs = std::filesystem;
    const fs::path hanging = fs::temp_directory_path() / ("orvanta-hanging-bwrap-" + std::to_string(::getpid()));
    std::ofstream(hanging) << "#!/bin/sh\nexec sleep 60\n";
    ::chmod(hanging.c_str(), 0755);
    struct Case {
        fs::path program;
        std::chrono::milliseconds timeout;
        SandboxProbeResult expected;
    };
    const Case cases[] = {
        {"/bin/true", std::chrono::seconds(30), {Outcome::Ran, 0}},
        {"/bin/false", std::chrono::seconds(30), {Outcome::Failed, 1}},
        {"/nonexistent/bwrap", std::chrono::seconds(30), {Outcome::NotStarted, 0}},
        {hanging, std::chrono::milliseconds(0), {Outcome::NoAnswer, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.program.string());
        posix::BubblewrapProbe probe(test.program);
        EXPECT_EQ(probe.result(test.timeout), test.expected);
        // Asked again, the same answer without another run.
        EXPECT_EQ(probe.result(std::chrono::milliseconds(0)), test.expected);
    }
    fs::remove(hanging);
}

TEST(SessionBusTest, WaysToTheBusThatNoLongerAnswerAreDropped)
{
    const std::string live = "/run/user/1000/bus";
    const std::string abstractLive = "/tmp/dbus-live";
    struct Case {
        const char* name;
        std::string address;
        SessionBusChoice expected;
        // The sockets asked about, in order.
        std::vector<BusSocket> asked;
    };
    using Kind = BusSocket::Kind;
    const std::string none = ", die Anwendung läuft ohne Sitzungsbus";
    const Case cases[] = {
        {"the session's own bus", "unix:path=" + live, {"unix:path=" + live, ""}, {{Kind::Path, live}}},
        {"left behind by an earlier session",
         "unix:path=/nonexistent/bus",
         {std::nullopt, "Orvanta Sitzungsbus: unix:path=/nonexistent/bus antwortet nicht" + none},
         {{Kind::Path, "/nonexistent/bus"}}},
        {"with the bus's id, as dbus-launch writes it",
         "unix:path=/tmp/gone,guid=0123456789abcdef",
         {std::nullopt, "Orvanta Sitzungsbus: unix:path=/tmp/gone,guid=0123456789abcdef antwortet nicht" + none},
         {{Kind::Path, "/tmp/gone"}}},
        {"an abstract socket that answers",
         "unix:abstract=" + abstractLive + ",guid=42",
         {"unix:abstract=" + abstractLive + ",guid=42", ""},
         {{Kind::Abstract, abstractLive}}},
        {"an abstract socket that is gone",
         "unix:abstract=/tmp/dbus-gone",
         {std::nullopt, "Orvanta Sitzungsbus: unix:abstract=/tmp/dbus-gone antwortet nicht" + none},
         {{Kind::Abstract, "/tmp/dbus-gone"}}},
        {"escapes undone",
         "unix:path=/run/user/1000/b%75s",
         {"unix:path=/run/user/1000/b%75s", ""},
         {{Kind::Path, live}}},
        {"the stale way first, the live one after",
         "unix:path=/nonexistent/bus;unix:path=" + live,
         {"unix:path=" + live,
          "Orvanta Sitzungsbus: unix:path=/nonexistent/bus antwortet nicht, es gilt unix:path=" + live},
         {{Kind::Path, "/nonexistent/bus"}, {Kind::Path, live}}},
        // Nothing is said about what cannot be asked without a wait or a guess.
        {"over the network", "tcp:host=127.0.0.1,port=1", {"tcp:host=127.0.0.1,port=1", ""}, {}},
        {"a listening address of the daemon's", "unix:tmpdir=/tmp", {"unix:tmpdir=/tmp", ""}, {}},
        {"a broken escape", "unix:path=/tmp/%zz", {"unix:path=/tmp/%zz", ""}, {}},
        {"two sockets in one entry", "unix:path=/a,abstract=b", {"unix:path=/a,abstract=b", ""}, {}},
        {"not an address", "garbage", {"garbage", ""}, {}},
        {"empty", "", {"", ""}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<BusSocket> asked;
        const auto answers = [&](const BusSocket& socket) {
            asked.push_back(socket);
            return socket == BusSocket {Kind::Path, live} || socket == BusSocket {Kind::Abstract, abstractLive};
        };
        EXPECT_EQ(chooseSessionBus(test.address, answers), test.expected);
        EXPECT_EQ(asked, test.asked);
    }
}

// The probe against real sockets of the system.
TEST(SessionBusTest, ASocketAnswersOnlyWhileSomethingListensOnIt)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("orvanta-bus-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<int> open;
    const auto bound = [&](const BusSocket& socket, bool listening) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const size_t start = socket.kind == BusSocket::Kind::Abstract ? 1 : 0;
        std::memcpy(address.sun_path + start, socket.name.data(), socket.name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + socket.name.size());
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0) << std::strerror(errno);
        if (listening) {
            EXPECT_EQ(::listen(fd, 1), 0);
        }
        open.push_back(fd);
    };
    const BusSocket listening {BusSocket::Kind::Path, (folder / "bus").string()};
    const BusSocket deaf {BusSocket::Kind::Path, (folder / "stale").string()};
    const BusSocket abstractListening {BusSocket::Kind::Abstract, "orvanta-bus-test-" + std::to_string(::getpid())};
    bound(listening, true);
    bound(deaf, false);
    bound(abstractListening, true);
    std::ofstream(folder / "plain") << "no socket";
    const struct {
        const char* name;
        BusSocket socket;
        bool answers;
    } cases[] = {
        {"a listening socket", listening, true},
        {"a socket nothing listens on any more", deaf, false},
        {"a listening abstract socket", abstractListening, true},
        {"an abstract name nobody holds", {BusSocket::Kind::Abstract, abstractListening.name + "-gone"}, false},
        {"a missing folder", {BusSocket::Kind::Path, "/nonexistent/bus"}, false},
        {"a regular file", {BusSocket::Kind::Path, (folder / "plain").string()}, false},
        {"a path longer than a socket address holds", {BusSocket::Kind::Path, "/" + std::string(200, 'x')}, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(posix::busSocketAnswers(test.socket), test.answers) << test.name;
    }
    for (int fd : open) ::close(fd);
    fs::remove_all(folder);
}

} // namespace
} // namespace orvanta
