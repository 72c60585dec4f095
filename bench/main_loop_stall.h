#pragma once

#include <string>

namespace bench {

// Runs one manual bank reconciliation of `exported` from start to end on the GLib main loop,
// as the application does: through its own script runner, with a stand-in command that prints the
// export, and the page answering every batch at once. Returns the longest
// time the main loop went without running (seconds): how long the window could not draw.
double longestStallDuringBankSync(const std::string& exported);

} // namespace bench
