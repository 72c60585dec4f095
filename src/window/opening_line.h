#pragma once

#include "ports/scheduler.h"
#include "window/opening_result.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// How a finished opening is written down: the log line that people and benchmarks read, and the
// entry kept in the stored timings. Both come from here, and so does the reading of the line.
namespace orvanta {

// How an opening reached its page.
enum class OpeningWay {
    Loaded, // by loading the page
    WithoutReload, // through the page's own router
};

// One finished opening as its line has it: how long it ran, how it reached its page and how it
// ended. The result stays the line's words, so that a reader keeps whatever a line says.
struct OpeningOutcome {
    long long millis = 0;
    OpeningWay way = OpeningWay::Loaded;
    std::string result;

    bool operator==(const OpeningOutcome&) const = default;
};

// The way as the log line and the stored timings word it.
std::string_view openingWayText(OpeningWay way);

// "Orvanta öffnen: 300 ms (geladen, Seite fertig)".
std::string openingLine(const OpeningOutcome& outcome);
// The opening line in a line of the log, after whatever the log put before it; nothing when the
// text holds none.
std::optional<OpeningOutcome> parseOpeningLine(std::string_view text);

// The stored timing of an opening that began at `start`, with the start as an ISO 8601 date
// formatter writes it by default: "2026-01-31T09:30:01Z 101 ms geladen Seite fertig".
std::string openingTiming(std::chrono::system_clock::time_point start, const OpeningOutcome& outcome);

} // namespace orvanta
