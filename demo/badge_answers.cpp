/*
 * Turns a comma-separated list of names into badge answers and hands them out one per request, in
 * a circle. One table serves both directions, from name to answer and back. A lock guards the list
 * and the position together, as request threads share them.
 */
#include "badge_answers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace workspace {
namespace {

// Order matters where an answer has two names: badgeAnswerName() returns the first match, so
// ServerError reads "500", not "error".
constexpr std::array<std::pair<std::string_view, BadgeAnswer>, 10> names {{
    {"good", BadgeAnswer::Good},
    {"ok", BadgeAnswer::Good},
    {"401", BadgeAnswer::Refused},
    {"500", BadgeAnswer::ServerError},
    {"error", BadgeAnswer::ServerError},
    {"slow", BadgeAnswer::Slow},
    {"malformed", BadgeAnswer::Malformed},
    {"login", BadgeAnswer::Login},
    {"drop", BadgeAnswer::Drop},
    {"endless", BadgeAnswer::Endless},
}};

} // namespace

std::optional<std::vector<BadgeAnswer>> parseBadgeAnswers(std::string_view list)
{
    std::vector<BadgeAnswer> answers;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        const auto* found =
            std::find_if(names.begin(), names.end(), [&](const auto& known) { return known.first == name; });
        if (found == names.end()) return std::nullopt;
        answers.push_back(found->second);
        // A trailing comma ends the loop, so "ok," is one answer, while "ok,,401" fails on its
        // empty name.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    if (answers.empty()) return std::nullopt;
    return answers;
}

std::string_view badgeAnswerName(BadgeAnswer answer)
{
    for (const auto& [name, known] : names) {
        if (known == answer) return name;
    }
    return "";
}

// The list must not be empty, as next() indexes it and takes a remainder by its size.
void BadgeAnswerCycle::set(std::vector<BadgeAnswer> answers)
{
    std::lock_guard lock(lock_);
    answers_ = std::move(answers);
    next_ = 0;
}

BadgeAnswer BadgeAnswerCycle::next()
{
    std::lock_guard lock(lock_);
    const BadgeAnswer answer = answers_[next_];
    next_ = (next_ + 1) % answers_.size();
    return answer;
}

} // namespace workspace
