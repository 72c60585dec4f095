#include "tray_label_watch.h"

#include <regex>

namespace bench {

// dbus-monitor stamps every message with the time it arrived and flushes it at once; its first
// message, the bus naming it, tells that it listens.
TrayLabelWatch::TrayLabelWatch(const e2e::fs::path& log)
    : monitor_({"/usr/bin/dbus-monitor", "--session", "type='signal',member='XAyatanaNewLabel'"}, {}, log)
    , output_(log)
{
    e2e::waitUntil([&] { return !output_.lines().empty(); }, std::chrono::seconds(5));
}

TrayLabelWatch::~TrayLabelWatch()
{
    monitor_.terminate();
}

const std::vector<LabelChange>& TrayLabelWatch::changes()
{
    // signal time=1734380000.123456 sender=:1.4 -> ... member=XAyatanaNewLabel
    //    string " 3"
    //    string " 3"
    static const std::regex header(R"(^signal time=([0-9.]+) .*member=XAyatanaNewLabel$)");
    static const std::regex text(R"re(^\s+string "(.*)"$)re");
    const auto& lines = output_.lines();
    for (; parsedLines_ < lines.size(); ++parsedLines_) {
        std::smatch match;
        const std::string& line = lines[parsedLines_];
        if (std::regex_search(line, match, header)) {
            pendingTime_ = std::stod(match[1]);
        } else if (pendingTime_ && std::regex_search(line, match, text)) {
            // The first of the two texts is the label, the second the widest it will get.
            changes_.push_back({*pendingTime_, match[1]});
            pendingTime_.reset();
        }
    }
    return changes_;
}

std::optional<std::string> TrayLabelWatch::labelAt(double time)
{
    std::optional<std::string> label;
    for (const auto& change : changes()) {
        if (change.time > time) break;
        label = change.label;
    }
    return label;
}

bool TrayLabelWatch::showed(const std::string& label, double from, double to)
{
    return labelAt(from) == label || firstChangeTo(label, from, to).has_value();
}

std::optional<double> TrayLabelWatch::firstChangeTo(const std::string& label, double from, double to)
{
    for (const auto& change : changes()) {
        if (change.time > to) break;
        if (change.time >= from && change.label == label) return change.time;
    }
    return std::nullopt;
}

std::vector<double> TrayLabelWatch::repeatsWithin(double from, double to)
{
    std::vector<double> repeats;
    const auto& all = changes();
    for (size_t i = 1; i < all.size() && all[i].time <= to; ++i) {
        if (all[i].time >= from && all[i].label == all[i - 1].label) repeats.push_back(all[i].time);
    }
    return repeats;
}

} // namespace bench
