#pragma once

#include <compare>
#include <string_view>

namespace orvanta {

// Orders two version texts as people read them: a run of digits counts by its value, so "1.10"
// comes after "1.9" and "2.0" after "1.9.9"; every other character counts on its own, by its
// character code, with no regard to locale or letter case. Leading zeros do not count ("1.01" is
// "1.1"), and a text that is the beginning of another comes first ("1.0" before "1.0.1").
std::strong_ordering compareVersions(std::string_view a, std::string_view b);

} // namespace orvanta
