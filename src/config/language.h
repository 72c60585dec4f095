#pragma once

#include <string>
#include <vector>

namespace orvanta {

enum class Language { German, English };

// German when the first preferred language begins with "de" (or none is given), English otherwise.
// "C" and "POSIX" count as no preference.
Language languageFor(const std::vector<std::string>& preferredLanguages);

} // namespace orvanta
