/*
 * Checks the text form of a finished opening: the line written to the log, the parser that reads
 * it back, the timing that is stored, and the words for each result. Writer and parser are tested
 * against fixed texts and against each other, so a change of format on one side alone fails. The
 * parser returns an optional, which is empty for a text that holds no whole line.
 */
#include "window/opening_line.h"
#include "window/window_constants.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using namespace std::chrono_literals;

TEST(OpeningLineTest, IsWrittenAndReadBackForEveryWay)
{
    struct Case {
        OpeningOutcome outcome;
        std::string line;
    };
    const Case cases[] = {
        {{300, OpeningWay::Loaded, "Seite fertig"}, "Orvanta öffnen: 300 ms (geladen, Seite fertig)"},
        {{250, OpeningWay::WithoutReload, "Vorgang offen"}, "Orvanta öffnen: 250 ms (ohne Neuladen, Vorgang offen)"},
        {{0, OpeningWay::Loaded, "Seite meldet: nicht geöffnet"},
         "Orvanta öffnen: 0 ms (geladen, Seite meldet: nicht geöffnet)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(openingLine(c.outcome), c.line);
        EXPECT_EQ(parseOpeningLine(c.line), c.outcome) << c.line;
    }
}

TEST(OpeningLineTest, IsFoundAfterTheLogsPrefixAndOnlyWhenWhole)
{
    struct Case {
        const char* name;
        std::string text;
        std::optional<OpeningOutcome> expected;
    };
    // The parser skips what stands before the line and a newline after it. The way ends at the
    // first comma, and the rest up to the closing bracket is the result, so \"später, anders\"
    // stays in one piece. The bracket is required: without it a line cut off in the log would pass
    // with half a result. A time must be a number without a minus sign, and an empty result is
    // rejected.
    const Case cases[] = {
        {"after the log's time and process",
         "2026-01-31 10:30:00.123 orvanta[42] Orvanta öffnen: 15000 ms (geladen, Zeitgrenze 15 s)\n",
         OpeningOutcome {15000, OpeningWay::Loaded, "Zeitgrenze 15 s"}},
        {"a result with a comma", "Orvanta öffnen: 7 ms (ohne Neuladen, später, anders)",
         OpeningOutcome {7, OpeningWay::WithoutReload, "später, anders"}},
        {"another line of the log", "Orvanta Laden: Start (0 ms, /vorzimmer)", std::nullopt},
        {"no time", "Orvanta öffnen: ms (geladen, Seite fertig)", std::nullopt},
        {"a negative time", "Orvanta öffnen: -5 ms (geladen, Seite fertig)", std::nullopt},
        {"an unknown way", "Orvanta öffnen: 12 ms (unterwegs, Seite fertig)", std::nullopt},
        {"no result", "Orvanta öffnen: 12 ms (geladen, )", std::nullopt},
        {"cut off", "Orvanta öffnen: 12 ms (geladen, Seite fer", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseOpeningLine(c.text), c.expected) << c.name;
}

TEST(OpeningLineTest, TheStoredTimingStartsWithTheOpeningsStartInUtc)
{
    // These seconds since the epoch are 2026-01-31 09:30:01 UTC. The expected text ends in Z, so
    // the machine's time zone must not change it.
    const std::chrono::system_clock::time_point start {std::chrono::seconds(1769851801)};
    EXPECT_EQ(openingTiming(start, {101, OpeningWay::Loaded, "Seite fertig"}),
              "2026-01-31T09:30:01Z 101 ms geladen Seite fertig");
    EXPECT_EQ(openingTiming(start + 1h, {40, OpeningWay::WithoutReload, "Vorgang offen"}),
              "2026-01-31T10:30:01Z 40 ms ohne Neuladen Vorgang offen");
}

// The words are what the log and the stored timings hold, so people's searches and the
// benchmarks keep finding them; each result also reads back from its line unchanged.
TEST(OpeningLineTest, EachResultHasItsOwnWords)
{
    struct Case {
        OpeningResult result;
        std::string words;
    };
    const Case cases[] = {
        {OpeningResult::PageReady, "Seite fertig"},
        {OpeningResult::CaseOpened, "Vorgang offen"},
        {OpeningResult::CaseNotOpened, "Seite meldet: nicht geöffnet"},
        {OpeningResult::Failed, "Fehler"},
        {OpeningResult::NoConnection, "keine Verbindung"},
        {OpeningResult::SystemSignIn, "Anmeldung im Systemfenster"},
        {OpeningResult::TimeLimit, "Zeitgrenze 15 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(openingResultText(c.result), c.words);
        // The outcome carries the result as text, not as the enum value, so words the parser could
        // not take whole would be lost here.
        const OpeningOutcome outcome {12, OpeningWay::Loaded, openingResultText(c.result)};
        EXPECT_EQ(parseOpeningLine(openingLine(outcome)), outcome) << c.words;
    }
}

TEST(OpeningLineTest, TheTimeLimitsResultNamesTheLimit)
{
    // Ties the constant to the fixed words for TimeLimit in the table above: a new limit fails
    // here until those words are changed with it. The 20 s check shows that the number comes from
    // the argument.
    EXPECT_EQ(timeLimitResult(MainWindowConstants::openingLimit), "Zeitgrenze 15 s");
    EXPECT_EQ(timeLimitResult(20s), "Zeitgrenze 20 s");
}

} // namespace
} // namespace orvanta
