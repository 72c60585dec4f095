/*
 * Turns what a batch's upload script returned into counts, adds counts together, and writes the
 * JSON for counts and failures. Unusable input counts as 0, and sums stop at the ends of the
 * 64-bit range instead of wrapping. failureOf maps a script's failure to the kind that
 * failurePayload puts into a word.
 */
#include "bridges/bank_payloads.h"

#include "config/json_integer.h"

#include <cmath>
#include <limits>

namespace orvanta::Bank {
namespace {

std::int64_t countOf(const nlohmann::json& value)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    if (const auto integer = jsonInteger(value)) return *integer;
    // Unlike a stored id, a count past the largest is still a count: it stops there, as the sum
    // of a run's counts does.
    if (value.is_number_unsigned()) return most;
    if (value.is_number_float()) {
        // Cuts toward zero, so 2.9 counts as 2 and -2.9 as -2.
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d)) return 0;
        // Both bounds lie just inside the 64-bit range, because casting a double beyond it is
        // undefined.
        if (d >= 9.2e18) return most;
        if (d <= -9.2e18) return least;
        return static_cast<std::int64_t>(d);
    }
    return 0;
}

std::int64_t saturatingSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Only two numbers of the same sign can overflow, so the sign of b tells which end was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace

Counts batchCounts(const ScriptResult& answer)
{
    if (!answer.ok || !answer.value.is_array()) return {};
    const auto& items = answer.value;
    // A short array is filled with zeros: [5] gives 5 received and 0 matched. Entries after the
    // second are ignored.
    return {items.size() > 0 ? countOf(items[0]) : 0, items.size() > 1 ? countOf(items[1]) : 0};
}

Counts operator+(const Counts& a, const Counts& b)
{
    return {saturatingSum(a.received, b.received), saturatingSum(a.matched, b.matched)};
}

nlohmann::json failurePayload(Failure failure)
{
    switch (failure) {
    case Failure::NotInstalled: return {{"error", "not_installed"}};
    case Failure::Denied: return {{"error", "denied"}};
    case Failure::Locked: return {{"error", "locked"}};
    // Leaves the switch so that a value outside the enumerators ends as "failed" too.
    case Failure::Failed: break;
    }
    return {{"error", "failed"}};
}

Failure failureOf(ScriptFailure failure)
{
    switch (failure) {
    case ScriptFailure::Denied: return Failure::Denied;
    case ScriptFailure::Locked: return Failure::Locked;
    case ScriptFailure::Failed: break;
    }
    return Failure::Failed;
}

nlohmann::json countsPayload(const Counts& counts, bool automatic)
{
    // Pairs that each start with a string make nlohmann::json build an object, not an array.
    return {{"received", counts.received}, {"matched", counts.matched}, {"auto", automatic}};
}

} // namespace orvanta::Bank
