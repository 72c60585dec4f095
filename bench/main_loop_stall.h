#pragma once

#include <string>

namespace bench {

// Runs one manual bank reconciliation of `exported` from start to end on the GLib main loop,
// as the application does, with the page answering every batch at once, and returns the longest
// time the main loop went without running (seconds): how long the window could not draw.
double longestStallDuringBankSync(const std::string& exported);

} // namespace bench
