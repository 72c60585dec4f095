#include "linux/web_sandbox.h"

#include "posix/bubblewrap_probe.h"
#include "posix/bus_socket_probe.h"
#include "window/session_bus.h"
#include "window/web_sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace orvanta::gtk {
namespace {

// Where the engine runs its helpers from, whatever the search path says.
constexpr const char* engineBubblewrap = "/usr/bin/bwrap";
constexpr const char* engineDbusProxy = "/usr/bin/xdg-dbus-proxy";

// Long enough for a machine under load; a run takes some milliseconds.
constexpr std::chrono::milliseconds probeTimeout {5000};

constexpr const char* sessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";

} // namespace

std::function<bool()> checkWebSandbox(Log& log, const std::optional<std::string>& probeProgram)
{
    SandboxFacts facts;
    facts.insideFlatpak = ::access("/.flatpak-info", F_OK) == 0;
    facts.bubblewrapInstalled = ::access(engineBubblewrap, X_OK) == 0;
    facts.dbusProxyInstalled = ::access(engineDbusProxy, X_OK) == 0;
    std::shared_ptr<posix::BubblewrapProbe> probe;
    if (sandboxNeedsProbe(facts)) {
        probe = std::make_shared<posix::BubblewrapProbe>(probeProgram.value_or(engineBubblewrap));
    }
    return [facts, probe, &log]() mutable {
        if (probe) facts.probe = probe->result(probeTimeout);
        const SandboxChoice choice = chooseSandbox(facts);
        if (!choice.logLine.empty()) log.line(choice.logLine);
        return choice.enabled;
    };
}

void settleSessionBus(Log& log, const std::optional<std::string>& address)
{
    if (!address) return;
    const SessionBusChoice choice = chooseSessionBus(*address, posix::busSocketAnswers);
    if (choice.logLine.empty()) return;
    log.line(choice.logLine);
    // The engine reads the variable when it starts its first web process and its bus proxy.
    if (choice.address) {
        ::setenv(sessionBusVariable, choice.address->c_str(), 1);
    } else {
        ::unsetenv(sessionBusVariable);
    }
}

} // namespace orvanta::gtk
