#pragma once

#include "ports/log.h"

#include <functional>
#include <optional>
#include <string>

namespace orvanta::gtk {

// Looks at the system for the engine's sandbox and starts the trial run of bubblewrap at once,
// in the background. The returned call, made when the engine's context is made, before the
// first web process starts, waits for the run, logs the line of a start without the sandbox and
// says whether the sandbox goes on.
//
// The engine runs bubblewrap and the bus proxy from fixed places; `probeProgram` names another
// program for the trial run only, for the tests of a system that cannot make the namespaces.
std::function<bool()> checkWebSandbox(Log& log, const std::optional<std::string>& probeProgram);

// Drops the ways to the session bus in `address` (the process's DBUS_SESSION_BUS_ADDRESS) that
// no longer answer, for the whole process and the engine's helpers, and logs the one line of a
// change. To be called first in the program, before any thread is started and before the toolkit
// looks for the bus.
void settleSessionBus(Log& log, const std::optional<std::string>& address);

} // namespace orvanta::gtk
