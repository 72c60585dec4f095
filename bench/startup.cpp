// Start-up cost of the application next to the bare engine and, where installed, Chromium's app
// mode, each of the first two with the engine's sandbox on and off: time from process start to
// the engine's first finished load and to the page's own load event, and the proportional memory
// (PSS) of the whole process tree once the page has loaded, with the sandbox's own helper
// processes (the bus proxies and bubblewrap) apart. Then the memory after many openings, next to
// the bare engine loading the same pages as often, both in the sandbox. Run it through
// scripts/bench.
#include "measure.h"
#include "running_app.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <thread>

using namespace e2e;
using bench::median;
using bench::pssMegabytes;
using bench::pssMegabytesByProgram;

namespace {

// The two pages the openings alternate between: the cases overview by a full load, and a case
// through the overview's own router.
const std::string overview = "/vorgaenge";
const std::string overviewTitle = "Vorgänge";
const std::string routed = "/arbeitsplatz?v=1042";
const std::string routedTitle = "Angebot Dachsanierung";

// One opening by the application, waited for until it is logged and, for the full load, until
// the engine has finished it too, so that the next one can take the router.
bool openInApp(RunningApp& app, const std::string& path, const std::string& title)
{
    const size_t openings = app.openingsLogged();
    const size_t lines = app.outputLines().size();
    if (!app.open(path, title) || !app.waitForOpening(openings, 20s)) return false;
    return path != overview || app.waitForLoadStep("fertig", overview, lines, 20s);
}

// One load of the next page by the bare engine, waited for until the page's load event.
bool loadInBareEngine(RunningApp& bare, const std::string& path)
{
    const size_t records = bare.standIn().recordCount();
    if (kill(bare.pid(), SIGUSR1) != 0) return false;
    return bare.standIn().waitForNote("loaded", path, records, 20s).has_value();
}

void printByProgram(const std::string& name, pid_t pid)
{
    std::printf("  %-14s", name.c_str());
    for (const auto& [program, megabytes] : pssMegabytesByProgram(pid)) {
        std::printf("  %s %.1f", program.c_str(), megabytes);
    }
    std::printf("\n");
}

struct Sample {
    double millis = 0;
    double pssMegabytes = 0;
    double ussMegabytes = 0;
    // The time to the engine's first finished load, where the subject tells it.
    std::optional<double> engineMillis;
    // The PSS of the sandbox's own processes: the bus proxies and bubblewrap's.
    double helperMegabytes = 0;
};

// The programs the engine's sandbox adds to a process tree (names cut to 15 characters).
bool sandboxHelper(const std::string& program)
{
    return program == "xdg-dbus-proxy" || program == "bwrap";
}

// When the subject's engine first finished a load, in milliseconds of the wall clock: the
// application's traced load step "fertig" with its log line's local time, or the bare engine's
// own line.
std::optional<std::int64_t> engineLoadFinishedAt(const std::vector<std::string>& lines)
{
    static const std::regex bare(R"(^reference-webview: load finished (\d+) )");
    static const std::regex app(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\.(\d{3}) .*Orvanta Laden: fertig \()");
    for (const auto& line : lines) {
        std::smatch match;
        if (std::regex_search(line, match, bare)) return std::stoll(match[1]);
        if (std::regex_search(line, match, app)) {
            std::tm tm {};
            if (::strptime(match[1].str().c_str(), "%Y-%m-%d %H:%M:%S", &tm) == nullptr) return std::nullopt;
            tm.tm_isdst = -1;
            return static_cast<std::int64_t>(std::mktime(&tm)) * 1000 + std::stoi(match[2]);
        }
    }
    return std::nullopt;
}

// Starts one subject, waits for its page's load event at the stand-in, and measures.
std::optional<Sample> measure(RunningApp& subject, const std::vector<std::string>& program,
                              const std::map<std::string, std::string>& environment, const std::string& breakdownName)
{
    // The application traces its loads for the time of the engine's first finished one.
    if (!subject.start({.environment = environment,
                        .traceLoads = program.empty(),
                        .waitForWindow = false,
                        .program = program,
                        .timeout = 60s})) {
        std::fprintf(stderr, "no page load from %s:\n%s\n", program.empty() ? "orvanta" : program[0].c_str(),
                     subject.output().c_str());
        return std::nullopt;
    }
    const std::int64_t loadedAt = subject.standIn().notes("loaded").back()["time"];
    const auto startMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(subject.startedAt().time_since_epoch()).count();
    // The memory is taken a second after the load event, as a user would look at the page: a
    // fixed point of the measurement that every subject shares, not a wait for anything.
    std::this_thread::sleep_for(1s);
    Sample sample {static_cast<double>(loadedAt - startMillis), pssMegabytes(subject.pid()),
                   bench::ussMegabytes(subject.pid()), std::nullopt, 0};
    if (const auto finished = engineLoadFinishedAt(subject.outputLines())) {
        sample.engineMillis = static_cast<double>(*finished - startMillis);
    }
    for (const auto& [name, megabytes] : pssMegabytesByProgram(subject.pid())) {
        if (sandboxHelper(name)) sample.helperMegabytes += megabytes;
    }
    if (!breakdownName.empty()) printByProgram(breakdownName, subject.pid());
    // Ends every process of the subject before the next one starts.
    subject.terminate();
    return sample;
}

// The application's and the bare engine's memory after `count` openings: the application
// alternates a full load of the overview with a router opening of a case; the bare engine loads
// the same two pages in turn, both with the sandbox on. One after the other, each alone, as at
// start-up: running side by side, the two would share the engine's libraries and each count only
// half of them. Returns the two PSS values in MB.
std::optional<std::pair<Sample, Sample>> memoryAfterOpenings(int count)
{
    std::printf("\nPSS by program after %d openings (MB)\n", count);
    Sample appMemory;
    {
        RunningApp app;
        if (!app.start({.traceLoads = true})) {
            std::fprintf(stderr, "the application did not start:\n%s\n", app.output().c_str());
            return std::nullopt;
        }
        for (int index = 0; index < count; ++index) {
            const bool full = index % 2 == 0;
            if (!openInApp(app, full ? overview : routed, full ? overviewTitle : routedTitle)) {
                std::fprintf(stderr, "opening %d did not end:\n%s\n", index, app.output().c_str());
                return std::nullopt;
            }
        }
        // The same fixed second after the last page as at start-up.
        std::this_thread::sleep_for(1s);
        appMemory = {0, pssMegabytes(app.pid()), bench::ussMegabytes(app.pid()), std::nullopt, 0};
        printByProgram("orvanta", app.pid());
        app.terminate();
    }
    RunningApp bare;
    const std::vector<std::string> program {(buildDir() / "bench" / "reference-webview").string(), "--sandbox",
                                            bare.standIn().base() + RunningApp::startPage,
                                            bare.standIn().base() + overview, bare.standIn().base() + routed};
    if (!bare.start({.waitForWindow = false, .program = program, .timeout = 60s})) {
        std::fprintf(stderr, "the bare engine did not start:\n%s\n", bare.output().c_str());
        return std::nullopt;
    }
    for (int index = 0; index < count; ++index) {
        if (!loadInBareEngine(bare, index % 2 == 0 ? overview : routed)) {
            std::fprintf(stderr, "load %d of the bare engine did not end:\n%s\n", index, bare.output().c_str());
            return std::nullopt;
        }
    }
    std::this_thread::sleep_for(1s);
    const Sample bareMemory {0, pssMegabytes(bare.pid()), bench::ussMegabytes(bare.pid()), std::nullopt, 0};
    printByProgram("bare WebKitGTK", bare.pid());
    bare.terminate();
    return std::pair {appMemory, bareMemory};
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int openings = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1000;

    // Each subject keeps one profile, as a user's installation does, and a stand-in of its own;
    // a first run that creates the profile's stores is not counted.
    struct Subject {
        std::string name;
        std::unique_ptr<RunningApp> app;
        // What to start in the application's place; nothing for the application itself.
        std::vector<std::string> program;
        std::map<std::string, std::string> environment;
        // The subject it is compared with: the bare engine with the same sandbox.
        size_t reference = 0;
        std::vector<double> millis {};
        std::vector<double> engineMillis {};
        std::vector<double> pss {};
        std::vector<double> uss {};
        std::vector<double> helpers {};
    };
    std::vector<Subject> subjects;
    const auto bareEngine = [](const std::string& name, bool sandboxed, size_t index) {
        auto app = std::make_unique<RunningApp>();
        std::vector<std::string> program {(buildDir() / "bench" / "reference-webview").string()};
        if (sandboxed) program.push_back("--sandbox");
        program.push_back(app->standIn().base() + RunningApp::startPage);
        return Subject {name, std::move(app), std::move(program), {}, index};
    };
    // The application without the sandbox is the one whose trial run of bubblewrap fails, as on a
    // system that cannot make the namespaces.
    subjects.push_back({"orvanta sandbox", std::make_unique<RunningApp>(), {}, {}, 1});
    subjects.push_back(bareEngine("bare sandbox", true, 1));
    subjects.push_back(
        {"orvanta no sbx", std::make_unique<RunningApp>(), {}, {{"ORVANTA_SANDBOX_PROBE", "/bin/false"}}, 3});
    subjects.push_back(bareEngine("bare no sbx", false, 3));
    if (fs::exists("/usr/bin/chromium")) {
        auto app = std::make_unique<RunningApp>();
        const std::string address = app->standIn().base() + RunningApp::startPage;
        std::vector<std::string> program {"/usr/bin/chromium",
                                          "--app=" + address,
                                          "--user-data-dir=" + (app->profile().root() / "chromium").string(),
                                          "--no-first-run",
                                          "--no-sandbox",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--window-size=1240,840"};
        subjects.push_back({"chromium --app", std::move(app), std::move(program), {}, 1});
    }

    // Rounds interleave the subjects, so a slow moment of the machine hits all of them alike.
    for (int round = -1; round < rounds; ++round) {
        for (auto& subject : subjects) {
            const auto sample =
                measure(*subject.app, subject.program, subject.environment, round == rounds - 1 ? subject.name : "");
            if (!sample) return 1;
            if (round < 0) continue;
            subject.millis.push_back(sample->millis);
            if (sample->engineMillis) subject.engineMillis.push_back(*sample->engineMillis);
            subject.pss.push_back(sample->pssMegabytes);
            subject.uss.push_back(sample->ussMegabytes);
            subject.helpers.push_back(sample->helperMegabytes);
        }
    }

    std::printf("\nStart-up, %d rounds after a first run, medians (one page of the stand-in): time to the engine's "
                "first finished load and to the page's own load event; PSS of the whole process tree a second "
                "later, the sandbox's helpers (bus proxies, bubblewrap) apart; each next to the bare engine with "
                "the same sandbox\n\n",
                rounds);
    std::printf("%-16s %9s %9s %9s %9s %8s %8s %8s %9s %8s %9s\n", "", "engine ms", "page ms", "eng/bare", "page/bare",
                "PSS MB", "helpers", "PSS-hlp", "-hlp/bare", "USS MB", "USS/bare");
    for (const auto& subject : subjects) {
        const Subject& bare = subjects[subject.reference];
        const double engine = subject.engineMillis.empty() ? 0 : median(subject.engineMillis);
        const double bareEngine = bare.engineMillis.empty() ? 0 : median(bare.engineMillis);
        const double millis = median(subject.millis);
        const double pss = median(subject.pss);
        const double helpers = median(subject.helpers);
        const double uss = median(subject.uss);
        const double own = pss - helpers;
        const double bareOwn = median(bare.pss) - median(bare.helpers);
        std::printf("%-16s %9.0f %9.0f %9.2f %9.2f %8.1f %8.1f %8.1f %9.2f %8.1f %9.2f\n", subject.name.c_str(), engine,
                    millis, bareEngine > 0 ? engine / bareEngine : 0.0, millis / median(bare.millis), pss, helpers, own,
                    own / bareOwn, uss, uss / median(bare.uss));
    }

    if (openings == 0) return 0;
    const auto after = memoryAfterOpenings(openings);
    if (!after) return 1;
    std::printf("\nMemory after %d openings (the bare engine loading the same pages as often)\n\n", openings);
    std::printf("%-16s %10s %12s %10s %10s\n", "", "PSS MB", "PSS/bare", "USS MB", "USS/bare");
    for (const auto& [name, memory] :
         {std::pair {"orvanta", after->first}, std::pair {"bare WebKitGTK", after->second}}) {
        std::printf("%-16s %10.1f %12.2f %10.1f %10.2f\n", name, memory.pssMegabytes,
                    memory.pssMegabytes / after->second.pssMegabytes, memory.ussMegabytes,
                    memory.ussMegabytes / after->second.ussMegabytes);
    }
    return 0;
}
