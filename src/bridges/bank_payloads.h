#pragma once

#include "bridges/bank_errors.h"
#include "ports/web_view.h"

#include <nlohmann/json.hpp>

#include <cstdint>

// What bank reconciliation tells the page: the service's counts, or why a run failed.
namespace orvanta::Bank {

// What the service counted for one batch, as the upload script reports it.
struct Counts {
    std::int64_t received = 0;
    std::int64_t matched = 0;
    bool operator==(const Counts&) const = default;
};
// An array's first two elements, each counted when it is a number (a fraction toward zero);
// anything else, and a failed call, counts 0.
Counts batchCounts(const ScriptResult& answer);
Counts operator+(const Counts& a, const Counts& b);

// The payloads the page hook receives.
enum class Failure { NotInstalled, Denied, Locked, Failed };
nlohmann::json failurePayload(Failure failure);
Failure failureOf(ScriptFailure failure);
nlohmann::json countsPayload(const Counts& counts, bool automatic);

} // namespace orvanta::Bank
