// Start-up cost of the application next to the bare engine and, where installed, Chromium's app
// mode: time from process start to the first page's load event, and the proportional memory
// (PSS) of the whole process tree once the page has loaded. Run it through scripts/bench.
#include "harness.h"
#include "measure.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace e2e;
using bench::median;
using bench::pssMegabytes;
using Clock = std::chrono::system_clock;

namespace {

struct Sample {
    double millis = 0;
    double pssMegabytes = 0;
};

// Starts one subject, waits for its page's load event at the stand-in, and measures.
std::optional<Sample> measure(StandIn& standIn, const std::vector<std::string>& argv,
                              const std::map<std::string, std::string>& environment, const fs::path& log)
{
    const size_t loadedBefore = standIn.notes("loaded").size();
    const auto start = Clock::now();
    Process process(argv, environment, log);
    if (!waitUntil([&] { return standIn.notes("loaded").size() > loadedBefore; }, 60s, 5ms)) {
        std::fprintf(stderr, "no page load from %s; see %s\n", argv[0].c_str(), log.c_str());
        return std::nullopt;
    }
    const std::int64_t loadedAt = standIn.notes("loaded").back()["time"];
    const auto startMillis = std::chrono::duration_cast<std::chrono::milliseconds>(start.time_since_epoch()).count();
    // Let the engine settle after the load event, as a user would look at the page.
    std::this_thread::sleep_for(1s);
    Sample sample{static_cast<double>(loadedAt - startMillis), pssMegabytes(process.pid())};
    process.terminate(10s);
    ::kill(-process.pid(), SIGKILL);
    std::this_thread::sleep_for(300ms);
    return sample;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    StandIn standIn({"--beacon"});
    const std::string address = standIn.base() + "/vorzimmer?source=mac";

    struct Subject {
        std::string name;
        std::function<std::vector<std::string>(const Profile&)> argv;
        std::vector<double> millis;
        std::vector<double> pss;
    };
    std::vector<Subject> subjects;
    subjects.push_back({"orvanta", [](const Profile&) { return std::vector<std::string>{(buildDir() / "orvanta").string()}; }, {}, {}});
    subjects.push_back({"bare WebKitGTK", [&](const Profile&) {
                            return std::vector<std::string>{(buildDir() / "bench" / "reference-webview").string(), address};
                        }, {}, {}});
    if (fs::exists("/usr/bin/chromium")) {
        subjects.push_back({"chromium --app", [&](const Profile& profile) {
                                return std::vector<std::string>{
                                    "/usr/bin/chromium", "--app=" + address, "--user-data-dir=" + (profile.root() / "chromium").string(),
                                    "--no-first-run", "--no-sandbox", "--disable-background-networking",
                                    "--disable-component-update", "--disable-sync", "--window-size=1240,840"};
                            }, {}, {}});
    }

    // Each subject keeps one profile, as a user's installation does; a first run that creates
    // the profile's stores is not counted. Rounds interleave the subjects, so a slow moment of
    // the machine hits all of them alike.
    std::vector<std::unique_ptr<Profile>> profiles;
    for (size_t i = 0; i < subjects.size(); ++i) {
        profiles.push_back(std::make_unique<Profile>());
        profiles.back()->writeSettings({{"BaseURL", standIn.base()}});
    }
    for (int round = -1; round < rounds; ++round) {
        for (size_t i = 0; i < subjects.size(); ++i) {
            const Profile& profile = *profiles[i];
            const auto sample = measure(standIn, subjects[i].argv(profile), profile.environment(), profile.root() / "run.log");
            if (!sample) return 1;
            if (round < 0) continue;
            subjects[i].millis.push_back(sample->millis);
            subjects[i].pss.push_back(sample->pssMegabytes);
        }
    }

    const double baseMillis = median(subjects[1].millis);
    const double basePss = median(subjects[1].pss);
    const double chromiumPss = subjects.size() > 2 ? median(subjects[2].pss) : 0;
    std::printf("\nStart-up to the first page's load event, %d rounds after a first run, medians (one page of the stand-in)\n\n", rounds);
    std::printf("%-16s %10s %10s %12s %12s %14s\n", "", "time ms", "PSS MB", "time/bare", "PSS/bare", "PSS/chromium");
    for (const auto& subject : subjects) {
        const double millis = median(subject.millis);
        const double pss = median(subject.pss);
        std::printf("%-16s %10.0f %10.1f %12.2f %12.2f", subject.name.c_str(), millis, pss, millis / baseMillis, pss / basePss);
        if (chromiumPss > 0) std::printf(" %14.2f", pss / chromiumPss);
        std::printf("\n");
    }
    return 0;
}
