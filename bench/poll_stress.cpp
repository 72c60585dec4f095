// The badge poll under stress: the application signed in on the stand-in, polling many times a
// second instead of once a minute, each answer decoded, recorded and shown in the tray. Prints the
// memory of the whole process tree and the processor time per poll every hundred polls, so that a
// leak shows as a rising curve. Run it through scripts/bench; its arguments are the number of
// polls (1000 by default) and the interval in milliseconds (200 by default, at least 100).
#include "measure.h"
#include "running_app.h"

#include <cstdio>
#include <thread>

using namespace e2e;
using bench::cpuSeconds;
using bench::pssMegabytes;

namespace {

// Signs the window's session in on the stand-in, so that every later poll is answered.
bool signIn(RunningApp& app)
{
    if (!app.start() || !app.open("/test/sign-in")) return false;
    const bool signedIn = waitUntil([&] {
        for (const auto& request : app.standIn().records()) {
            if (request.value("target", "") == "/vorzimmer" && request.value("signedIn", false)) return true;
        }
        return false;
    });
    app.terminate();
    return signedIn;
}

} // namespace

int main(int argc, char** argv)
{
    const int polls = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000;
    const int interval = argc > 2 ? std::max(100, std::atoi(argv[2])) : 200;

    RunningApp app;
    if (!signIn(app)) {
        std::fprintf(stderr, "could not sign in:\n%s\n", app.output().c_str());
        return 1;
    }
    if (!app.start({.environment = {{"ORVANTA_BADGE_INTERVAL_MS", std::to_string(interval)}}})) {
        std::fprintf(stderr, "no start:\n%s\n", app.output().c_str());
        return 1;
    }
    const auto pollsSoFar = [&] { return app.standIn().requestsFor("/api/app/badge").size(); };
    const auto waitForPolls = [&](size_t count) {
        return waitUntil([&] { return pollsSoFar() >= count; }, std::chrono::milliseconds(interval) * 200 + 30s);
    };

    // The first hundred polls warm the caches up; the curve starts after them.
    if (!waitForPolls(100)) {
        std::fprintf(stderr, "the polls stopped:\n%s\n", app.output().c_str());
        return 1;
    }
    std::printf("\n%d polls, one every %d ms, signed in: the whole process tree\n\n", polls, interval);
    std::printf("%8s %10s %12s %14s\n", "polls", "PSS MB", "CPU s", "CPU ms / poll");
    const size_t firstPoll = pollsSoFar();
    const double firstCpu = cpuSeconds(app.pid());
    const auto firstByProgram = bench::cpuSecondsByProgram(app.pid());
    double firstPss = pssMegabytes(app.pid());
    double lastPss = firstPss;
    double peakPss = firstPss;
    std::printf("%8zu %10.1f %12.2f %14s\n", firstPoll, firstPss, 0.0, "");
    for (size_t target = firstPoll + 100; target <= firstPoll + static_cast<size_t>(polls); target += 100) {
        if (!waitForPolls(target)) {
            std::fprintf(stderr, "the polls stopped at %zu:\n%s\n", pollsSoFar(), app.output().c_str());
            return 1;
        }
        const size_t done = pollsSoFar();
        const double cpu = cpuSeconds(app.pid()) - firstCpu;
        lastPss = pssMegabytes(app.pid());
        peakPss = std::max(peakPss, lastPss);
        std::printf("%8zu %10.1f %12.2f %14.2f\n", done, lastPss, cpu,
                    1000.0 * cpu / static_cast<double>(done - firstPoll));
        std::fflush(stdout);
    }
    std::printf("\nPSS after %d polls: %+.1f %% of the first sample (peak %+.1f %%)\n", polls,
                100.0 * (lastPss - firstPss) / firstPss, 100.0 * (peakPss - firstPss) / firstPss);
    std::printf("\nProcessor time per poll by process:\n");
    for (const auto& [program, seconds] : bench::cpuSecondsByProgram(app.pid())) {
        const auto before = firstByProgram.find(program);
        const double spent = seconds - (before == firstByProgram.end() ? 0.0 : before->second);
        std::printf("  %-20s %8.2f ms\n", program.c_str(), 1000.0 * spent / polls);
    }
    const bool alive = app.running();
    app.terminate();
    if (!alive) {
        std::fprintf(stderr, "the application ended during the run\n");
        return 1;
    }
    return 0;
}
