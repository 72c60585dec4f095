#pragma once

#include "ports/sandbox_probe.h"

#include <optional>
#include <string>

namespace orvanta {

// What the start knows about the system when it decides whether the web processes run in the
// engine's sandbox.
struct SandboxFacts {
    // Inside Flatpak the engine confines its web processes through Flatpak's own portal, and
    // bubblewrap is neither there nor needed.
    bool insideFlatpak = false;
    // The engine's helpers, at the fixed places it runs them from.
    bool bubblewrapInstalled = false;
    bool dbusProxyInstalled = false;
    // The trial run of bubblewrap, when one was made.
    std::optional<SandboxProbeResult> probe;
};

struct SandboxChoice {
    bool enabled = false;
    // The one line the log gets when the web processes run without the sandbox; empty when
    // they run in it.
    std::string logLine;
    bool operator==(const SandboxChoice&) const = default;
};

// Whether the decision needs a trial run of bubblewrap; the facts without one.
bool sandboxNeedsProbe(const SandboxFacts& facts);

// The sandbox is on wherever a web process can start in it. A web process that cannot start is
// a page that never comes and, with the reload after a crashed web process, a loop of them; so
// where the system cannot make the namespaces, or a helper is missing, the pages run unconfined
// and the log says why.
SandboxChoice chooseSandbox(const SandboxFacts& facts);

} // namespace orvanta
