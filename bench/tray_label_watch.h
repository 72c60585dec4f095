#pragma once

// The tray item's label as a tray host sees it change: every label signal on the session bus,
// with the time the bus delivered it, so that a run of many minutes can say afterwards what the
// tray showed at any moment.
#include "harness.h"

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct LabelChange {
    // Seconds since the epoch, by the wall clock the stand-in's records use too.
    double time = 0;
    std::string label;
};

class TrayLabelWatch {
public:
    // Listens from now on; `log` keeps what the bus monitor wrote.
    explicit TrayLabelWatch(const e2e::fs::path& log);
    ~TrayLabelWatch();
    TrayLabelWatch(const TrayLabelWatch&) = delete;
    TrayLabelWatch& operator=(const TrayLabelWatch&) = delete;

    // Every change so far, in order.
    const std::vector<LabelChange>& changes();
    // The label shown at `time`: that of the last change before it, nothing before the first.
    std::optional<std::string> labelAt(double time);
    // Whether the tray showed `label` at some moment from `from` to `to`: when the span began, or
    // through a change within it.
    bool showed(const std::string& label, double from, double to);
    // The first change to `label` within the span, for how long the tray took to follow.
    std::optional<double> firstChangeTo(const std::string& label, double from, double to);
    // The changes within the span that repeat the label before them. The application tells the
    // tray only of a label that differs from the last, so a repeat is a change folded into the
    // next before the bus carried it: two answers that came in the same instant, of which a tray
    // host sees only the second.
    std::vector<double> repeatsWithin(double from, double to);

private:
    e2e::Process monitor_;
    e2e::GrowingFile output_;
    size_t parsedLines_ = 0;
    std::optional<double> pendingTime_;
    std::vector<LabelChange> changes_;
};

} // namespace bench
