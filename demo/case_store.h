#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workspace {

struct Case {
    std::int64_t id;
    std::string lane; // "decide" waits for the user's decision, "reply" for an answer
    std::string from;
    std::string subject;
    std::string summary;
};

// The waiting cases, most recent first: the sample cases until a test adds or removes some. Safe
// to use from every request's thread.
std::vector<Case> waitingCases();
std::optional<Case> findCase(std::int64_t id);
void addCase(const Case& item);
bool removeCase(std::int64_t id);

} // namespace workspace
