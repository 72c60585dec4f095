#pragma once

#include "bridges/bank_records.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The bodies bank reconciliation uploads its records in.
namespace orvanta::Bank {

// The upload body of `count` records from `start`: {"transactions":[...]} as compact UTF-8 JSON.
// Nothing when a text of a record is not valid UTF-8 and so cannot be written.
std::optional<std::string> uploadBody(const std::vector<Record>& records, size_t start, size_t count);
// One record as the body holds it.
nlohmann::json recordJson(const Record& record);

} // namespace orvanta::Bank
