/*
 * Checks how the decision to run web content in a sandbox is made, and how the bubblewrap trial
 * run behind it reports its end. The first test feeds plain facts to sandboxNeedsProbe and
 * chooseSandbox, without starting a process. The second starts real programs through
 * BubblewrapProbe and compares the outcomes, which are the same SandboxProbeResult values that the
 * facts carry.
 */
#include "posix/bubblewrap_probe.h"
#include "window/web_sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orvanta {
namespace {

using Outcome = SandboxProbeResult::Outcome;

// A trial run is needed only outside Flatpak and with both helper programs present; a missing
// program settles the matter without one. A run that was needed but never made counts like one
// that did not start.
TEST(WebSandboxTest, TheSandboxIsOnWhereAWebProcessCanStartInIt)
{
    struct Case {
        const char* name;
        // In order: inside Flatpak, bubblewrap found, bus proxy found, result of the trial run.
        // The status 137 in the signal row is 128 plus signal number 9.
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
        // An empty text is compared exactly, because find("") would succeed in any log line.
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
    // The process id keeps test processes running at the same time from sharing the script.
    const fs::path hanging = fs::temp_directory_path() / ("orvanta-hanging-bwrap-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is run. With exec, sleep takes the shell's place instead of running as its child.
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
        // The hanging script gets 0 ms, so its row does not wait for the 60 seconds of sleep.
        EXPECT_EQ(probe.result(test.timeout), test.expected);
        // Asked again, the same answer without another run.
        EXPECT_EQ(probe.result(std::chrono::milliseconds(0)), test.expected);
    }
    fs::remove(hanging);
}

} // namespace
} // namespace orvanta
