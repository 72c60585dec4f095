/*
 * Decides from gathered facts alone whether web content is sandboxed, and words the reason when it
 * is not. A caller asks sandboxNeedsProbe first, adds the probe's result to the facts if needed,
 * then calls chooseSandbox.
 */
#include "window/web_sandbox.h"

namespace orvanta {
namespace {

SandboxChoice unconfined(const std::string& reason)
{
    return {false, "Orvanta Sandbox: aus, die Webinhalte laufen ohne Sandbox (" + reason + ")"};
}

} // namespace

bool sandboxNeedsProbe(const SandboxFacts& facts)
{
    // True exactly when chooseSandbox would get past its early returns and look at the probe.
    return !facts.insideFlatpak && facts.bubblewrapInstalled && facts.dbusProxyInstalled;
}

SandboxChoice chooseSandbox(const SandboxFacts& facts)
{
    // This comes first because the helpers' absence means nothing inside Flatpak.
    if (facts.insideFlatpak) return {true, ""};
    if (!facts.bubblewrapInstalled) return unconfined("bubblewrap fehlt");
    // The engine ends the whole application when it cannot start the bus proxy.
    if (!facts.dbusProxyInstalled) return unconfined("xdg-dbus-proxy fehlt");
    // A missing probe is judged like a default-constructed result.
    const SandboxProbeResult probe = facts.probe.value_or(SandboxProbeResult {});
    switch (probe.outcome) {
    case SandboxProbeResult::Outcome::Ran: return {true, ""};
    case SandboxProbeResult::Outcome::Failed:
        return unconfined("bubblewrap kann hier keine Namensräume anlegen, Status " + std::to_string(probe.status));
    case SandboxProbeResult::Outcome::NotStarted: return unconfined("bubblewrap startet nicht");
    case SandboxProbeResult::Outcome::NoAnswer: return unconfined("bubblewrap antwortet nicht");
    }
    return unconfined("unbekannt");
}

} // namespace orvanta
