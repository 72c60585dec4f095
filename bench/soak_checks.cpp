/*
 * Turns the records of a long run into lists of failure messages, where an empty list means the
 * check passed. checkTray holds the answers against the label watch's history and judgeMemory
 * compares two parts of one series of samples; both expect their input in time order and keep
 * nothing between calls. SettingsWatch::check has to be called repeatedly during the run, because
 * it tells a temporary's age only from when an earlier call first saw it. It reads the disk
 * through contentOf and namesIn.
 */
#include "soak_checks.h"

#include "measure.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace soak {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The settings writer's temporary lives for one write; one seen this long was left behind.
constexpr auto temporaryLifetime = 10s;
// Growth allowed from the second quarter's median to the last quarter's: see judgeMemory.
constexpr double allowedGrowthFraction = 0.10;
constexpr double allowedGrowthMegabytes = 10.0;

} // namespace

// The text has to match the tray's label exactly, leading space included: 3 gives " 3", while 0 or
// less gives the empty label.
std::string trayLabel(std::int64_t count)
{
    return count >= 1 ? " " + std::to_string(count) : "";
}

// A file that cannot be opened reads as empty text, so callers see no separate error.
std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    // With the error code, a folder that cannot be opened yields an empty set instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::string> checkTray(const std::vector<Answer>& answers, bench::TrayLabelWatch& labels, double lastLook)
{
    std::vector<std::string> failures;
    std::vector<double> delays;
    size_t goods = 0;
    size_t clears = 0;
    std::vector<std::string> missed;
    // Each repeat excuses one good answer only. With answers at 100.0 and 100.2 and a single
    // repeat at 100.3, the first takes it and the second counts as missed unless its label showed.
    std::set<double> usedRepeats;
    const auto unusedRepeat = [&](double from, double to) -> std::optional<double> {
        for (double at : labels.repeatsWithin(from, to)) {
            if (usedRepeats.count(at) == 0) return at;
        }
        return std::nullopt;
    };
    const auto& all = answers;
    for (size_t i = 0; i < all.size(); ++i) {
        const Answer& answer = all[i];
        // The answer's whole span must have been observed: one at 100.0 needs a last look at 104.0
        // or later. Stopping here instead of skipping relies on the answers being in time order.
        if (answer.time + reflectedWithin > lastLook) break;
        if (answer.kind == "good") {
            ++goods;
            const std::string label = trayLabel(answer.count);
            if (labels.showed(label, answer.time, answer.time + reflectedWithin)) {
                // The search starts half a second early, and a change stamped before the answer
                // counts as a delay of 0. A label that already stood before that adds no delay.
                if (const auto at = labels.firstChangeTo(label, answer.time - 0.5, answer.time + reflectedWithin)) {
                    delays.push_back(std::max(0.0, *at - answer.time));
                }
            } else if (const auto folded = unusedRepeat(answer.time, answer.time + reflectedWithin)) {
                // Polls that waited behind slow answers are sent together, and a failure
                // answered in the same instant as a good answer replaces its count at once.
                usedRepeats.insert(*folded);
            } else {
                missed.push_back("good answer of " + std::to_string(answer.count) + " at " +
                                 std::to_string(answer.time) + " never showed");
            }
        } else if (answer.kind != "slow" && i > 0 && all[i - 1].kind == "good") {
            // Only a failure directly after a good answer is checked; a second failure in a row,
            // or one after a slow answer, is passed over.
            ++clears;
            if (!labels.showed("", answer.time, answer.time + reflectedWithin)) {
                missed.push_back(answer.kind + " after a good answer at " + std::to_string(answer.time) +
                                 " did not clear the tray");
            }
        }
    }
    std::printf("\nTray: %zu good answers and %zu failures right after one followed; %zu label changes seen;\n"
                "      %zu good answers replaced at once by a failure answered in the same instant\n",
                goods, clears, labels.changes().size(), usedRepeats.size());
    if (!delays.empty()) {
        std::printf("      from a good answer to its count in the tray: median %.0f ms, p99 %.0f ms, max %.0f ms\n",
                    1000 * bench::median(delays), 1000 * bench::percentile(delays, 0.99),
                    1000 * *std::max_element(delays.begin(), delays.end()));
    }
    // A run in which nothing could be judged must not pass.
    if (goods == 0) failures.push_back("no good answer was checked against the tray");
    for (size_t i = 0; i < missed.size() && i < 10; ++i) failures.push_back("tray: " + missed[i]);
    // With 13 misses, ten are listed and this line adds "3 more".
    if (missed.size() > 10) failures.push_back("tray: " + std::to_string(missed.size() - 10) + " more");
    return failures;
}

std::vector<std::string> judgeMemory(const std::vector<MemorySample>& samples)
{
    // Eight samples give each compared quarter at least two values.
    if (samples.size() < 8) return {"too few memory samples to judge: " + std::to_string(samples.size())};
    const size_t n = samples.size();
    // The range is half-open: for 10 samples the second quarter is indices 2 to 4 and the last is
    // 7 to 9.
    const auto quarterMedian = [&](size_t from, size_t to, double MemorySample::*field) {
        std::vector<double> values;
        for (size_t i = from; i < to; ++i) values.push_back(samples[i].*field);
        return bench::median(values);
    };
    double peak = 0;
    for (const auto& row : samples) peak = std::max(peak, row.pss);
    std::printf("\nMemory, medians of the second and the last quarter of the curve:\n");
    std::printf("  PSS in all        %8.1f MB %8.1f MB (%+.1f MB); peak %.1f MB\n",
                quarterMedian(n / 4, n / 2, &MemorySample::pss), quarterMedian(3 * n / 4, n, &MemorySample::pss),
                quarterMedian(3 * n / 4, n, &MemorySample::pss) - quarterMedian(n / 4, n / 2, &MemorySample::pss),
                peak);
    const double before = quarterMedian(n / 4, n / 2, &MemorySample::owned);
    const double after = quarterMedian(3 * n / 4, n, &MemorySample::owned);
    // A median of 200 MB before allows up to 200 * 1.10 + 10 = 230 MB after.
    const double limit = before * (1 + allowedGrowthFraction) + allowedGrowthMegabytes;
    std::printf("  owned (judged)    %8.1f MB %8.1f MB (%+.1f MB, %+.1f %%); allowed up to %.1f MB\n", before, after,
                after - before, 100 * (after - before) / before, limit);
    if (after > limit)
        return {"the memory grew beyond noise: " + std::to_string(after) + " MB > " + std::to_string(limit)};
    return {};
}

std::vector<std::string> SettingsWatch::check(const std::filesystem::path& file)
{
    std::vector<std::string> failures;
    // With exceptions off, broken or empty text gives a discarded value, which the object test
    // below rejects.
    const auto parsed = nlohmann::json::parse(contentOf(file), nullptr, false);
    ++checks_;
    if (!parsed.is_object()) {
        failures.push_back("the settings file did not read as a JSON object:\n" + contentOf(file));
        // Leaving early keeps the first-seen times for the next check.
        return failures;
    }
    const auto now = Clock::now();
    std::map<std::string, Clock::time_point> seen;
    for (const auto& name : namesIn(file.parent_path())) {
        if (name.find(".corrupt-") != std::string::npos)
            failures.push_back("the settings file was moved aside as " + name);
        if (name.rfind(file.filename().string() + ".tmp-", 0) != 0) continue;
        const auto known = temporaries_.find(name);
        // A name seen before keeps its first time; a new one starts at age zero and cannot fail in
        // this call.
        seen[name] = known == temporaries_.end() ? now : known->second;
        if (now - seen[name] > temporaryLifetime) failures.push_back("the settings writer left " + name + " behind");
    }
    // Replacing the map forgets temporaries that have gone, so a name that returns later starts
    // afresh.
    temporaries_ = std::move(seen);
    return failures;
}

} // namespace soak
