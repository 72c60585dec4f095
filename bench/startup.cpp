// Start-up cost of the application next to the bare engine and, where installed, Chromium's app
// mode: time from process start to the first page's load event, and the proportional memory
// (PSS) of the whole process tree once the page has loaded. Run it through scripts/bench.
#include "measure.h"
#include "running_app.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

using namespace e2e;
using bench::median;
using bench::pssMegabytes;

namespace {

struct Sample {
    double millis = 0;
    double pssMegabytes = 0;
};

// Starts one subject, waits for its page's load event at the stand-in, and measures.
std::optional<Sample> measure(RunningApp& subject, const std::vector<std::string>& program)
{
    if (!subject.start({.waitForWindow = false, .program = program, .timeout = 60s})) {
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
    Sample sample {static_cast<double>(loadedAt - startMillis), pssMegabytes(subject.pid())};
    // Ends every process of the subject before the next one starts.
    subject.terminate();
    return sample;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    // Each subject keeps one profile, as a user's installation does, and a stand-in of its own;
    // a first run that creates the profile's stores is not counted.
    struct Subject {
        std::string name;
        std::unique_ptr<RunningApp> app;
        // What to start in the application's place; nothing for the application itself.
        std::vector<std::string> program;
        std::vector<double> millis;
        std::vector<double> pss;
    };
    std::vector<Subject> subjects;
    subjects.push_back({"orvanta", std::make_unique<RunningApp>(), {}, {}, {}});
    {
        auto app = std::make_unique<RunningApp>();
        const std::string address = app->standIn().base() + RunningApp::startPage;
        subjects.push_back({"bare WebKitGTK",
                            std::move(app),
                            {(buildDir() / "bench" / "reference-webview").string(), address},
                            {},
                            {}});
    }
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
        subjects.push_back({"chromium --app", std::move(app), std::move(program), {}, {}});
    }

    // Rounds interleave the subjects, so a slow moment of the machine hits all of them alike.
    for (int round = -1; round < rounds; ++round) {
        for (auto& subject : subjects) {
            const auto sample = measure(*subject.app, subject.program);
            if (!sample) return 1;
            if (round < 0) continue;
            subject.millis.push_back(sample->millis);
            subject.pss.push_back(sample->pssMegabytes);
        }
    }

    const double baseMillis = median(subjects[1].millis);
    const double basePss = median(subjects[1].pss);
    const double chromiumPss = subjects.size() > 2 ? median(subjects[2].pss) : 0;
    std::printf("\nStart-up to the first page's load event, %d rounds after a first run, medians (one page of the "
                "stand-in)\n\n",
                rounds);
    std::printf("%-16s %10s %10s %12s %12s %14s\n", "", "time ms", "PSS MB", "time/bare", "PSS/bare", "PSS/chromium");
    for (const auto& subject : subjects) {
        const double millis = median(subject.millis);
        const double pss = median(subject.pss);
        std::printf("%-16s %10.0f %10.1f %12.2f %12.2f", subject.name.c_str(), millis, pss, millis / baseMillis,
                    pss / basePss);
        if (chromiumPss > 0) std::printf(" %14.2f", pss / chromiumPss);
        std::printf("\n");
    }
    return 0;
}
