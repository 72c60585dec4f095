// The shell's own cost of an opening: the time the application logs from open() to the end of
// the opening, minus the time the page itself needed (its Navigation Timing load end, or the
// router's own time for an in-page opening). Alternates a full load of a page without an
// indicator with an opening through the page's router, and checks that memory stays flat.
// Run it through scripts/bench.
#include "measure.h"
#include "running_app.h"

#include <cstdio>
#include <map>
#include <regex>

using namespace e2e;

namespace {

// The application, tracing its loads so that the engine's end of a load can be waited for.
class Session {
public:
    Session()
    {
        if (!app_.start({.traceLoads = true})) {
            throw std::runtime_error("the application did not start: " + app_.output());
        }
    }

    pid_t pid() const { return app_.pid(); }
    std::string appLog() const { return app_.output(); }
    size_t outputLines() { return app_.outputLines().size(); }

    // Opens the path and returns the logged opening together with the page's own time, which the
    // page reports as the stand-in's note `pageEvent`.
    std::optional<std::pair<Opening, double>> open(const std::string& path, const std::string& title,
                                                   const std::string& pageEvent)
    {
        const size_t openings = app_.openingsLogged();
        const size_t records = app_.standIn().recordCount();
        if (!app_.open(path, title)) return std::nullopt;
        // Looked for often, so that the next opening follows soon; the times themselves come
        // from the log and the page.
        std::optional<nlohmann::json> note;
        const bool done = waitUntil(
            [&] {
                const auto& all = app_.standIn().records();
                for (size_t i = records; i < all.size() && !note; ++i) {
                    if (all[i].value("event", "") == pageEvent) note = all[i];
                }
                return note && app_.openingsLogged() > openings;
            },
            20s, 5ms);
        if (!done) return std::nullopt;
        return std::pair {app_.openings()[openings], (*note)["value"].get<double>()};
    }

    // The traced steps of the loads after the first `lines` lines of the output, each with its
    // milliseconds since the opening began, the first of each kind.
    std::map<std::string, int> steps(size_t lines)
    {
        static const std::regex line("Orvanta Laden: ([^(]*) \\((-?[0-9]+) ms, ");
        std::map<std::string, int> found;
        const auto& all = app_.outputLines();
        for (size_t i = lines; i < all.size(); ++i) {
            std::smatch match;
            if (std::regex_search(all[i], match, line)) found.emplace(match[1], std::stoi(match[2]));
        }
        return found;
    }

    // Waits until the engine reports the page at `path` finished loading, after the first
    // `lines` lines of the output.
    bool engineFinished(const std::string& path, size_t lines)
    {
        return app_.waitForLoadStep("fertig", path, lines, 20s);
    }

private:
    RunningApp app_;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int warmUp = 20;
    Session session;

    std::vector<double> fullLoad;
    std::vector<double> router;
    // Where a full load's time goes, by the traced steps: from the opening's beginning to the
    // engine's start, to the new document, to the engine's finish and from there to the end.
    std::map<std::string, std::vector<double>> spans;
    double pssStart = 0;
    int skipped = 0;
    for (int round = -warmUp; round < rounds; ++round) {
        if (round == 0) pssStart = bench::pssMegabytes(session.pid());
        const size_t lines = session.outputLines();
        const auto full = session.open("/vorgaenge", "Vorgänge", "loaded");
        // The router is only tried once the overview has finished loading in the engine too, which
        // it reports just after the page's load event.
        const bool finished = full && session.engineFinished("/vorgaenge", lines);
        const auto routed =
            finished ? session.open("/arbeitsplatz?v=1042", "Angebot Dachsanierung", "routed") : std::nullopt;
        if (!full || !finished || !routed) {
            std::fprintf(stderr, "round %d: an opening did not end\n%s\n", round, session.appLog().c_str());
            return 1;
        }
        // An opening that went another way is no sample of the two kinds measured here. The late
        // report of the overview's load, which used to make such rounds, is waited for above.
        if (full->first.result != "Seite fertig" || routed->first.way != "ohne Neuladen" ||
            routed->first.result != "Vorgang offen") {
            ++skipped;
            continue;
        }
        if (round < 0) continue;
        fullLoad.push_back(full->first.millis - full->second);
        const auto step = session.steps(lines);
        if (step.contains("Start") && step.contains("Dokument da") && step.contains("fertig")) {
            spans["1 beginning to engine's start"].push_back(step.at("Start"));
            spans["2 engine's start to document"].push_back(step.at("Dokument da") - step.at("Start"));
            spans["3 document to engine's finish"].push_back(step.at("fertig") - step.at("Dokument da"));
            spans["4 engine's finish to the end"].push_back(full->first.millis - step.at("fertig"));
            spans["page's own load end"].push_back(full->second);
        }
        router.push_back(routed->first.millis - routed->second);
    }
    const double pssEnd = bench::pssMegabytes(session.pid());

    std::printf("\nThe shell's own cost of an opening over %d openings (logged time minus the page's own time)\n\n",
                2 * rounds);
    std::printf("%-34s %10s %10s %10s\n", "", "median ms", "p90 ms", "p95 ms");
    std::printf("%-34s %10.1f %10.1f %10.1f\n", "full load, page without indicator", bench::median(fullLoad),
                bench::percentile(fullLoad, 0.9), bench::percentile(fullLoad, 0.95));
    std::printf("%-34s %10.1f %10.1f %10.1f\n", "in-page router", bench::median(router), bench::percentile(router, 0.9),
                bench::percentile(router, 0.95));
    std::printf("\nA full load's steps, medians in ms\n");
    for (const auto& [name, values] : spans) std::printf("  %-32s %8.1f\n", name.c_str(), bench::median(values));
    if (skipped > 0) std::printf("(%d rounds left out: an opening went another way)\n", skipped);
    std::printf("\nMemory of the process tree (PSS): %.1f MB after warm-up, %.1f MB after, %+.1f %%\n", pssStart,
                pssEnd, 100.0 * (pssEnd - pssStart) / pssStart);
    return 0;
}
