/*
 * Writes a finished opening as a log line or as a stored timing, and reads the log line back.
 * Writer and reader share the prefix and the words for the way, but each spells out the separators
 * " ms (", ", " and ")" itself, so these must change together or written lines no longer parse.
 */
#include "window/opening_line.h"

#include <charconv>
#include <ctime>

namespace orvanta {
namespace {

constexpr std::string_view linePrefix = "Orvanta öffnen: ";
// The ways the parser tries; a new OpeningWay missing here can be written but not read back.
constexpr OpeningWay ways[] = {OpeningWay::Loaded, OpeningWay::WithoutReload};

// Works in UTC, which the literal Z promises, and drops fractions of a second.
std::string iso8601(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm tm {};
    gmtime_r(&seconds, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// Takes `prefix` off the front of `text`; false, leaving `text` as it was, when it is not there.
bool consume(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

std::string_view openingWayText(OpeningWay way)
{
    switch (way) {
    case OpeningWay::Loaded: return "geladen";
    case OpeningWay::WithoutReload: return "ohne Neuladen";
    }
    return "geladen";
}

std::string openingLine(const OpeningOutcome& outcome)
{
    return std::string(linePrefix) + std::to_string(outcome.millis) + " ms (" +
        std::string(openingWayText(outcome.way)) + ", " + outcome.result + ")";
}

std::optional<OpeningOutcome> parseOpeningLine(std::string_view text)
{
    // Whatever the log put in front, such as a time, is cut off together with the prefix.
    const auto start = text.find(linePrefix);
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start + linePrefix.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);

    OpeningOutcome outcome;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), outcome.millis);
    // from_chars accepts a minus sign, hence the check for negatives; a number too large for long
    // long comes back as an error.
    if (error != std::errc() || end == text.data() || outcome.millis < 0) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (!consume(text, " ms (")) return std::nullopt;

    // The way is one of a few known words; the result is whatever stands between it and the
    // line's closing parenthesis.
    bool known = false;
    for (const OpeningWay way : ways) {
        // Matching the ", " as well keeps a longer word that merely begins with "geladen" from
        // being taken for it.
        if (consume(text, std::string(openingWayText(way)) + ", ")) {
            outcome.way = way;
            known = true;
            break;
        }
    }
    // Two characters are the least that fit: one of the result and the closing parenthesis, so
    // "geladen, )" is refused.
    if (!known || text.size() < 2 || !text.ends_with(')')) return std::nullopt;
    // Only the last parenthesis goes, so "a (b))" gives the result "a (b)".
    outcome.result = std::string(text.substr(0, text.size() - 1));
    return outcome;
}

std::string openingTiming(std::chrono::system_clock::time_point start, const OpeningOutcome& outcome)
{
    return iso8601(start) + " " + std::to_string(outcome.millis) + " ms " + std::string(openingWayText(outcome.way)) +
        " " + outcome.result;
}

} // namespace orvanta
