#pragma once

#include "ports/scheduler.h"

#include <string>

namespace orvanta {

// How an opening ended. The set is closed: every end of an opening is one of these.
enum class OpeningResult {
    PageReady, // its page loaded and has no opening indicator of its own
    CaseOpened, // the page reported that it opened the case
    CaseNotOpened, // the page reported that it did not
    Failed, // the load failed after the page had begun to change
    NoConnection, // the load failed before anything of the new page was shown
    SystemSignIn, // the sign-in went on in the system's browser
    TimeLimit, // the opening ran into its time limit
};

// The result as the log line and the stored timings word it, in German whatever the user
// reads: people and benchmarks search the log for these words.
std::string openingResultText(OpeningResult result);

// The words of an opening that ran into a time limit of whole seconds: "Zeitgrenze 15 s".
std::string timeLimitResult(Duration limit);

} // namespace orvanta
