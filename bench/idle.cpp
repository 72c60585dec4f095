// The cost of sitting idle: the processor time of the application's whole process tree while it
// shows a page and does nothing but its own background work (the badge poll every minute, the
// tray and the launcher's badge), next to the bare engine showing the same page, both running
// side by side in one run so that a busy moment of the machine hits both alike. Run it through
// scripts/bench; the idle span is its argument, in seconds (10 minutes by default).
#include "measure.h"
#include "running_app.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace e2e;
using bench::cpuSeconds;
using bench::pssMegabytes;

namespace {

using Times = std::map<std::string, double>;

// What each name spent between two readings; a name that appeared meanwhile counts from zero.
Times spent(const Times& before, const Times& after)
{
    Times out;
    for (const auto& [name, seconds] : after) {
        const auto earlier = before.find(name);
        out[name] = seconds - (earlier == before.end() ? 0.0 : earlier->second);
    }
    return out;
}

void printLargest(const Times& times, size_t count)
{
    std::vector<std::pair<std::string, double>> rows(times.begin(), times.end());
    std::ranges::sort(rows, [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < rows.size() && i < count; ++i) {
        std::printf("    %-44s %10.1f ms\n", rows[i].first.c_str(), rows[i].second * 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;

    struct Subject {
        std::string name;
        std::unique_ptr<RunningApp> app;
        std::vector<std::string> program;
        double cpuBefore = 0;
        double pssBefore = 0;
        Times byProgramBefore {};
        Times byThreadBefore {};
    };
    Subject subjects[2] = {{"orvanta", std::make_unique<RunningApp>(), {}},
                           {"bare WebKitGTK", std::make_unique<RunningApp>(), {}}};
    subjects[1].program = {(buildDir() / "bench" / "reference-webview").string(),
                           subjects[1].app->standIn().base() + RunningApp::startPage};

    for (auto& subject : subjects) {
        if (!subject.app->start({.waitForWindow = false, .program = subject.program, .timeout = 60s})) {
            std::fprintf(stderr, "no page load from %s:\n%s\n", subject.name.c_str(), subject.app->output().c_str());
            return 1;
        }
    }
    // Start-up work settles first: the span measured begins once both have shown their page for
    // a while, a fixed point of the measurement rather than a wait for anything.
    std::this_thread::sleep_for(10s);
    for (auto& subject : subjects) {
        subject.cpuBefore = cpuSeconds(subject.app->pid());
        subject.pssBefore = pssMegabytes(subject.app->pid());
        subject.byProgramBefore = bench::cpuSecondsByProgram(subject.app->pid());
        subject.byThreadBefore = bench::cpuSecondsByThread(subject.app->pid());
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));

    std::printf("\nIdle for %d s with one page shown: processor time of the whole process tree\n\n", seconds);
    std::printf("%-16s %12s %14s %12s %12s\n", "", "CPU s", "% of a core", "PSS MB", "PSS change");
    double shares[2] = {0, 0};
    Times byProgram[2];
    Times byThread[2];
    for (int i = 0; i < 2; ++i) {
        auto& subject = subjects[i];
        const double cpu = cpuSeconds(subject.app->pid()) - subject.cpuBefore;
        const double pss = pssMegabytes(subject.app->pid());
        byProgram[i] = spent(subject.byProgramBefore, bench::cpuSecondsByProgram(subject.app->pid()));
        byThread[i] = spent(subject.byThreadBefore, bench::cpuSecondsByThread(subject.app->pid()));
        shares[i] = 100.0 * cpu / seconds;
        std::printf("%-16s %12.3f %14.4f %12.1f %+11.1f%%\n", subject.name.c_str(), cpu, shares[i], pss,
                    100.0 * (pss - subject.pssBefore) / subject.pssBefore);
    }
    for (int i = 0; i < 2; ++i) {
        std::printf("\n%s by program:\n", subjects[i].name.c_str());
        printLargest(byProgram[i], 10);
        std::printf("  busiest threads living at the end:\n");
        printLargest(byThread[i], 8);
        subjects[i].app->terminate();
    }
    if (shares[1] > 0) std::printf("\norvanta / bare engine: %.2f x\n", shares[0] / shares[1]);
    return 0;
}
