/*
 * Checks the form of a bundle identifier and writes the AppleScript line that requests an export.
 */
#include "bridges/bank_script.h"

namespace orvanta::Bank {

bool isBundleIdentifier(std::string_view id)
{
    if (id.empty()) return false;
    for (const char c : id) {
        // Spelled-out ASCII ranges keep the test independent of the locale.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '.') return false;
    }
    return true;
}

std::string exportScript(std::string_view bundleId, std::string_view startDate)
{
    // Both arguments go in unescaped, so neither may contain a quote.
    std::string script = "tell application id \"";
    script += bundleId;
    script += "\" to export transactions from date \"";
    script += startDate;
    script += "\" as \"plist\"";
    return script;
}

} // namespace orvanta::Bank
