#include "config/language.h"

namespace orvanta {

Language languageFor(const std::vector<std::string>& preferredLanguages)
{
    // "C" and "POSIX" are the absence of a locale, not a choice of English: the desktop lists
    // them last whatever else it lists, and alone when nothing is set.
    for (const auto& language : preferredLanguages) {
        if (language == "C" || language == "POSIX" || language.starts_with("C.") || language.starts_with("POSIX.")) {
            continue;
        }
        return language.starts_with("de") ? Language::German : Language::English;
    }
    return Language::German;
}

} // namespace orvanta
