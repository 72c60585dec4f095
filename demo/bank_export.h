#pragma once

#include <chrono>
#include <string>

// Exports of a banking application as it answers the reconciliation's script: property lists of
// transactions, for the banking stand-in and the benchmarks.
namespace workspace::bank {

struct ExportShape {
    // Booked outgoing payments, each of which the application uploads.
    int kept = 42;
    // Besides them, transactions the application leaves out: an incoming payment, one not yet
    // booked and one without any date.
    bool withLeftOut = true;
    // The transactions at the top level, instead of under "transactions" in a dictionary.
    bool topLevelArray = false;
    bool binary = false;
};

// The export, dated backwards from `now`: some payments have only a value date, some no
// currency, ids are numbers.
std::string exportPlist(const ExportShape& shape, std::chrono::system_clock::time_point now);

} // namespace workspace::bank
