/*
 * Words each OpeningResult in fixed German for the log line and the stored timings; only the time
 * limit's words are computed, from the configured limit, so they follow a change of it.
 */
#include "window/opening_result.h"

#include "window/window_constants.h"

namespace orvanta {

std::string openingResultText(OpeningResult result)
{
    switch (result) {
    case OpeningResult::PageReady: return "Seite fertig";
    case OpeningResult::CaseOpened: return "Vorgang offen";
    case OpeningResult::CaseNotOpened: return "Seite meldet: nicht geöffnet";
    case OpeningResult::Failed: return "Fehler";
    case OpeningResult::NoConnection: return "keine Verbindung";
    case OpeningResult::SystemSignIn: return "Anmeldung im Systemfenster";
    case OpeningResult::TimeLimit: return timeLimitResult(MainWindowConstants::openingLimit);
    }
    return "Fehler";
}

std::string timeLimitResult(Duration limit)
{
    // The cast cuts off fractions: a limit of 1.9 seconds would read "Zeitgrenze 1 s".
    return "Zeitgrenze " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s";
}

} // namespace orvanta
