#pragma once

// What the soak judges, apart from the scenario that drives the application: whether the tray
// followed the badge answers, whether the memory grew beyond noise, and whether the settings
// file stayed whole. Each check prints what it saw as the soak's report has it and returns its
// failures, in the order they were found.
#include "tray_label_watch.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace soak {

// "A couple of polls": a good answer's count is in the tray within the time of three polls after
// the stand-in gave it, with a second to spare for a machine busy with pages and downloads.
constexpr double reflectedWithin = 3 * 1.0 + 1.0;

// The tray's label for a count of waiting cases.
std::string trayLabel(std::int64_t count);

std::string contentOf(const std::filesystem::path& file);
std::set<std::string> namesIn(const std::filesystem::path& folder);

struct MemorySample {
    double seconds = 0;
    double pss = 0;
    // Anonymous and shared memory: what the processes hold themselves, without the pages of
    // mapped files that the kernel keeps or drops as the whole machine needs.
    double owned = 0;
    double files = 0;
    double cpu = 0;
    size_t polls = 0;
    size_t openings = 0;
    size_t downloads = 0;
};

// What the stand-in answered one poll, from its note.
struct Answer {
    double time = 0;
    std::string kind;
    std::int64_t count = 0;
};

// Every good answer of the round shows its count in the tray within a few polls; the failure
// that follows a good answer clears it again. A slow answer fails only at its time-out, when
// other failures have long cleared the tray, so it is not followed one by one. Answers within
// `reflectedWithin` of `lastLook` are not judged yet.
std::vector<std::string> checkTray(const std::vector<Answer>& answers, bench::TrayLabelWatch& labels, double lastLook);

// The curve's first quarter is the engine settling after the warm-up (its caches, the
// collector's first cycles); the medians of the second and the last quarter are compared, so
// that a single high sample (a download's buffers, a collection not yet run) moves neither.
// Judged is the memory the processes hold themselves, anonymous and shared: the pages of
// mapped files (the engine's libraries, fonts) that PSS also counts come and go with what the
// rest of the machine does, in steps of tens of megabytes in all three processes at once, and
// a leak is never there. The engine's own memory steps by a few megabytes as it fills and
// trims its caches, hence the fixed part of the allowance; the relative part keeps it fair
// to a bigger tree.
std::vector<std::string> judgeMemory(const std::vector<MemorySample>& samples);

// The settings file is whole whenever it is looked at, and a temporary of its writer never
// outlives a write. Remembers since when each temporary has been seen.
class SettingsWatch {
public:
    std::vector<std::string> check(const std::filesystem::path& file);
    size_t checks() const { return checks_; }

private:
    using Clock = std::chrono::steady_clock;
    size_t checks_ = 0;
    std::map<std::string, Clock::time_point> temporaries_;
};

} // namespace soak
