// The desktop's side of bank reconciliation, each against the real thing: the script command run
// as a child process through GIO, the session bus's name owners and application bundles on disk.
#include "banking_stand_in.h"
#include "linux/desktop_applications.h"
#include "linux/gio_script_runner.h"
#include "main_loop.h"
#include "posix/libplist_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace e2e {
namespace {

using namespace orvanta;

// The test process itself is the program under test: its PATH leads to the stand-in while a
// test runs, and is given back afterwards.
class ScriptRunnerAdapterTest : public ::testing::Test {
protected:
    ScriptRunnerAdapterTest()
    {
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        for (const auto& [name, value] : banking.environment()) ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScriptRunnerAdapterTest() override
    {
        ::setenv("PATH", savedPath_.c_str(), 1);
        ::unsetenv("ORVANTA_BANKING_CONFIG");
        ::unsetenv("ORVANTA_BANKING_LOG");
    }

    // Runs the export script and waits for its outcome.
    std::optional<ScriptOutcomeKind> runExport()
    {
        // The callback writes into this local, so the wait has to happen here. If nothing arrives
        // within 20 seconds, it stays empty and the caller's ASSERT_TRUE(outcome) fails.
        std::optional<ScriptOutcomeKind> outcome;
        runner.run(script, [&](ScriptOutcomeKind o) { outcome = std::move(o); });
        // The outcome is delivered by the main loop, which has not been iterated since run; a
        // value here would mean the callback ran inside the call itself.
        EXPECT_FALSE(outcome) << "never from within run";
        pumpUntil([&] { return outcome.has_value(); }, 20s);
        return outcome;
    }

    // A command of the test's own, first on PATH: a shell script of `body`.
    void useCommand(const std::string& body)
    {
        const auto command = own.path() / "osascript";
        std::ofstream(command) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(command, fs::perms::owner_all);
        ::setenv("PATH", (own.path().string() + ":" + std::getenv("PATH")).c_str(), 1);
    }

    const std::string script = "tell application id \"com.moneymoney-app.retail\" to export transactions from date "
                               "\"2025-12-02\" as \"plist\"";
    TempDir home {"orvanta-banking"};
    TempDir own {"orvanta-command"};
    BankingStandIn banking {home.path()};
    gtk::GioScriptRunner runner;

private:
    std::string savedPath_;
};

TEST_F(ScriptRunnerAdapterTest, AnExportComesBackAsTheScriptsResult)
{
    for (const char* format : {"xml", "binary"}) {
        banking.configure({{"count", 5}, {"format", format}});
        const auto outcome = runExport();
        ASSERT_TRUE(outcome) << format;
        const auto* result = std::get_if<ScriptOutcome::Result>(&*outcome);
        ASSERT_TRUE(result) << format;
        const auto exported = posix::LibplistReader().read(result->text);
        ASSERT_TRUE(exported) << format << ": the command's own line end is not part of the result";
        EXPECT_EQ(exported->root().find("transactions").size(), 5u + 3u) << format;
    }
    // configure replaces only the answer, not the log, so the calls of both formats add up to two.
    ASSERT_EQ(banking.calls().size(), 2u);
    EXPECT_EQ(banking.calls()[0]["arguments"], (nlohmann::json {"-e", script})) << "one argument, no shell";
}

// Tens of megabytes come back byte for byte, while the command writes as much to its errors
// first: both are read as they come.
TEST_F(ScriptRunnerAdapterTest, ALongResultComesBackWhole)
{
    std::string printed;
    for (int line = 0; printed.size() < 24'000'000; ++line)
        printed += "payment " + std::to_string(line) + " \xC3\xA4\t" + std::string(line % 97, 'x') + "\n";
    const auto file = own.path() / "printed";
    std::ofstream(file, std::ios::binary) << printed;
    useCommand("cat '" + file.string() + "' >&2; exec cat '" + file.string() + "'");
    const auto outcome = runExport();
    ASSERT_TRUE(outcome);
    const auto* result = std::get_if<ScriptOutcome::Result>(&*outcome);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->text == printed.substr(0, printed.size() - 1)) << "without the command's own line end";
}

// The command gets its input, output and errors, and no other descriptor of the application.
TEST_F(ScriptRunnerAdapterTest, TheCommandGetsNoDescriptorOfTheApplications)
{
    const int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 3);
    useCommand("if [ -e /proc/$$/fd/" + std::to_string(inherited) + " ]; then echo open; else echo closed; fi");
    const auto outcome = runExport();
    ::close(inherited);
    ASSERT_TRUE(outcome);
    const auto* result = std::get_if<ScriptOutcome::Result>(&*outcome);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, "closed");
}

TEST_F(ScriptRunnerAdapterTest, AFailedScriptComesBackWithItsNumberAndMessage)
{
    banking.configure({{"mode", "denied"}});
    auto outcome = runExport();
    ASSERT_TRUE(outcome);
    const auto* error = std::get_if<ScriptOutcome::Error>(&*outcome);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, -1743);
    EXPECT_EQ(error->message, "Not authorized to send Apple events to MoneyMoney.");

    // A command that succeeds without printing anything is still a Result, with empty text, and
    // not an Error.
    banking.configure({{"mode", "empty"}});
    outcome = runExport();
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(std::holds_alternative<ScriptOutcome::Result>(*outcome));
    EXPECT_EQ(std::get<ScriptOutcome::Result>(*outcome).text, "");
}

// A run ends early two ways: its caller cancels it, or the runner goes (the application quits)
// while the command still works. Either way the command is ended and reaped, and nothing is told.
TEST_F(ScriptRunnerAdapterTest, ARunEndedEarlyEndsTheCommandAndIsNeverTold)
{
    banking.configure({{"mode", "hang"}});
    const auto children = [] {
        size_t count = 0;
        for (const auto& [pid, parent] : processParents()) count += parent == ::getpid() ? 1 : 0;
        return count;
    };
    struct Case {
        const char* name;
        bool runnerGoes;
    };
    for (const Case c : {Case {"cancelled", false}, Case {"the runner goes", true}}) {
        bool told = false;
        const size_t before = banking.calls().size();
        auto own = std::make_unique<gtk::GioScriptRunner>();
        auto run = own->run(script, [&](ScriptOutcomeKind) { told = true; });
        ASSERT_TRUE(pumpUntil([&] { return banking.calls().size() > before; })) << c.name << ": the command started";
        EXPECT_EQ(children(), 1u) << c.name;
        if (c.runnerGoes) {
            own.reset();
        } else {
            run->cancel();
        }
        EXPECT_TRUE(pumpUntil([&] { return children() == 0; })) << c.name << ": the command was ended and reaped";
        EXPECT_TRUE(nothingWithin(300ms, [&] {
            while (g_main_context_iteration(nullptr, FALSE)) { }
            return told;
        })) << c.name;
    }
}

TEST_F(ScriptRunnerAdapterTest, WithoutTheCommandTheScriptCannotBeRun)
{
    ::setenv("PATH", "/nonexistent", 1);
    const auto outcome = runExport();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(std::holds_alternative<ScriptOutcome::Unavailable>(*outcome));
}

TEST(ApplicationsAdapterTest, RunningMeansOwningTheIdOnTheSessionBus)
{
    TempDir home("orvanta-banking");
    BankingStandIn banking(home.path());
    gtk::DesktopApplications applications;
    // Nobody owns the id yet, which ties the true below to the process started there.
    EXPECT_FALSE(applications.isRunning(BankingStandIn::bundleId));
    {
        // run returns only once the name is owned, so the next line can ask without waiting.
        Process running = banking.run(home.path() / "running.log");
        EXPECT_TRUE(applications.isRunning(BankingStandIn::bundleId));
        EXPECT_FALSE(applications.isRunning("com.moneymoney-app.beta"));
        running.terminate();
    }
    // The name is given up some time after the process is told to end, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !applications.isRunning(BankingStandIn::bundleId); }));
    EXPECT_FALSE(applications.isRunning("not a bus name"));

    // The id is read from the Info.plist that BankingStandIn wrote; a bundle that does not exist
    // gives no id.
    EXPECT_EQ(applications.bundleIdentifier(home.path() / "Applications" / "MoneyMoney.app"), BankingStandIn::bundleId);
    EXPECT_FALSE(applications.bundleIdentifier(home.path() / "Applications" / "Other.app"));
    EXPECT_FALSE(applications.isRegistered("com.moneymoney-app.nowhere"));
}

} // namespace
} // namespace e2e
