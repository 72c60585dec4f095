// The shell's own cost of an opening: the time the application logs from open() to the end of
// the opening, minus the time the page itself needed (its Navigation Timing load end, or the
// router's own time for an in-page opening). Alternates a full load of a page without an
// indicator with an opening through the page's router, and checks that memory stays flat.
// Run it through scripts/bench.
#include "harness.h"
#include "measure.h"
#include "x11_window.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

using namespace e2e;

namespace {

// Reads the lines a file gained since the last call, so that polling stays cheap however long
// the file grows.
class TailReader {
public:
    explicit TailReader(fs::path file)
        : file_(std::move(file))
    {
    }
    std::vector<std::string> newLines()
    {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        offset_ += chunk.size();
        pending_ += chunk;
        std::vector<std::string> lines;
        for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            lines.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return lines;
    }

private:
    fs::path file_;
    size_t offset_ = 0;
    std::string pending_;
};

struct Opening {
    double millis = 0;
    std::string way;
    std::string result;
};

class Session {
public:
    Session()
    {
        profile_.writeSettings({{"BaseURL", standIn_.base()}});
        app_.emplace(startApp(profile_));
        log_.emplace(app_->outputFile());
        records_.emplace(standIn_.recordFile());
        X11 x11;
        if (!waitUntil([&] { return x11.findWindow(app_->pid(), "Orvanta").has_value(); }) ||
            !waitUntil([&] { return !standIn_.notes("loaded").empty(); })) {
            throw std::runtime_error("the application did not start: " + app_->output());
        }
        records_->newLines();
        log_->newLines();
    }

    pid_t pid() const { return app_->pid(); }
    std::string appLog() const { return app_->output(); }
    // Forgets what was logged and noted so far.
    void drain()
    {
        log_->newLines();
        records_->newLines();
    }

    // Opens the path and returns the logged opening together with the page's own time, which the
    // page reports as the stand-in's note `pageEvent`.
    std::optional<std::pair<Opening, double>> open(const std::string& path, const std::string& title,
                                                   const std::string& pageEvent)
    {
        if (!activateAction("open", "('" + path + "', '" + title + "')")) return std::nullopt;
        std::optional<Opening> opening;
        std::optional<double> pageTime;
        const bool done = waitUntil(
            [&] {
                static const std::regex line(R"(Orvanta öffnen: (\d+) ms \(([^,]+), ([^)]+)\))");
                std::smatch match;
                for (const auto& text : log_->newLines()) {
                    if (std::regex_search(text, match, line)) opening = Opening{std::stod(match[1]), match[2], match[3]};
                }
                for (const auto& text : records_->newLines()) {
                    const auto record = nlohmann::json::parse(text, nullptr, false);
                    if (!record.is_discarded() && record.value("event", "") == pageEvent) pageTime = record["value"].get<double>();
                }
                return opening && pageTime;
            },
            20s, 5ms);
        if (!done) return std::nullopt;
        return std::pair{*opening, *pageTime};
    }

private:
    StandIn standIn_{{"--beacon"}};
    Profile profile_;
    std::optional<Process> app_;
    std::optional<TailReader> log_;
    std::optional<TailReader> records_;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int warmUp = 20;
    Session session;

    std::vector<double> fullLoad;
    std::vector<double> router;
    double pssStart = 0;
    int skipped = 0;
    for (int round = -warmUp; round < rounds; ++round) {
        if (round == 0) pssStart = bench::pssMegabytes(session.pid());
        const auto full = session.open("/vorgaenge", "Vorgänge", "loaded");
        // The router is only tried once the overview has finished loading in the engine too, which
        // it reports just after the page's load event.
        std::this_thread::sleep_for(100ms);
        const auto routed = session.open("/arbeitsplatz?v=1042", "Angebot Dachsanierung", "routed");
        if (!full || !routed) {
            std::fprintf(stderr, "round %d: an opening did not end\n%s\n", round, session.appLog().c_str());
            return 1;
        }
        // Now and then the engine reports the overview's load as finished only after the next
        // opening began, which then loads the case or ends early. Such a round is no sample; the
        // page's own late report is let through before going on.
        if (full->first.result != "Seite fertig" || routed->first.way != "ohne Neuladen" ||
            routed->first.result != "Vorgang offen") {
            ++skipped;
            std::this_thread::sleep_for(500ms);
            session.drain();
            continue;
        }
        if (round < 0) continue;
        fullLoad.push_back(full->first.millis - full->second);
        router.push_back(routed->first.millis - routed->second);
    }
    const double pssEnd = bench::pssMegabytes(session.pid());

    std::printf("\nThe shell's own cost of an opening over %d openings (logged time minus the page's own time)\n\n",
                2 * rounds);
    std::printf("%-34s %10s %10s\n", "", "median ms", "p90 ms");
    std::printf("%-34s %10.1f %10.1f\n", "full load, page without indicator", bench::median(fullLoad),
                bench::percentile(fullLoad, 0.9));
    std::printf("%-34s %10.1f %10.1f\n", "in-page router", bench::median(router), bench::percentile(router, 0.9));
    if (skipped > 0) std::printf("(%d rounds left out: the overview's load ended after the next opening began)\n", skipped);
    std::printf("\nMemory of the process tree (PSS): %.1f MB after warm-up, %.1f MB after, %+.1f %%\n", pssStart, pssEnd,
                100.0 * (pssEnd - pssStart) / pssStart);
    return 0;
}
