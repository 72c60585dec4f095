/*
 * Checks the decision whether web processes run sandboxed, using made-up facts for each situation.
 * Every row goes through sandboxNeedsProbe, which tells whether a trial run is called for, and
 * then through chooseSandbox, which turns the same facts into an on/off choice and a log line.
 */
#include "window/web_sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanta {
namespace {

using Outcome = SandboxProbeResult::Outcome;

TEST(WebSandboxTest, TheSandboxIsOnWhereAWebProcessCanStartInIt)
{
    struct Case {
        const char* name;
        // Positional, so order matters: inside Flatpak, bubblewrap present, proxy present, then
        // the trial run's result, or nullopt if there was none.
        SandboxFacts facts;
        // Expected true only outside Flatpak with both programs present; otherwise the answer is
        // settled without a trial run.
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
        // Names the row in failure messages, as all rows share the same checks.
        SCOPED_TRACE(test.name);
        EXPECT_EQ(sandboxNeedsProbe(test.facts), test.probeNeeded);
        const SandboxChoice choice = chooseSandbox(test.facts);
        EXPECT_EQ(choice.enabled, test.enabled);
        // Needs its own branch: find("") matches at position 0 in any text, so the search below
        // would accept an unwanted line.
        if (test.logged.empty()) {
            EXPECT_EQ(choice.logLine, "");
        } else {
            // Each "off" row shares this prefix; the reason is searched for separately.
            EXPECT_TRUE(choice.logLine.starts_with("Orvanta Sandbox: aus")) << choice.logLine;
            EXPECT_NE(choice.logLine.find(test.logged), std::string::npos) << choice.logLine;
        }
    }
}

} // namespace
} // namespace orvanta
