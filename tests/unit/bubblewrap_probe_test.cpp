/*
 * Runs the sandbox probe on small programs that succeed, fail, are missing or hang, and compares
 * the outcome and exit code it reports, both on the first call and on a repeated one.
 */
#include "posix/bubblewrap_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvanta {
namespace {

using Outcome = SandboxProbeResult::Outcome;

// The trial run's adapter, with programs in bubblewrap's place that end as it can.
TEST(BubblewrapProbeTest, TheTrialRunTellsHowBubblewrapEnded)
{
    namespace fs = std::filesystem;
    const fs::path hanging = fs::temp_directory_path() / ("orvanta-hanging-bwrap-" + std::to_string(::getpid()));
    // The stream is a temporary, so the script is written and closed before it is run; Linux
    // refuses to execute a file still open for writing. With exec the sleep takes over the shell's
    // process, so no second process is left behind it.
    std::ofstream(hanging) << "#!/bin/sh\nexec sleep 60\n";
    ::chmod(hanging.c_str(), 0755);
    struct Case {
        fs::path program;
        std::chrono::milliseconds timeout;
        SandboxProbeResult expected;
    };
    // The 30 seconds are only an upper bound for programs that end at once. The hanging one gets 0
    // ms, so the test does not wait.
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

} // namespace
} // namespace orvanta
