#include "config/language.h"

namespace orvanta {

Language languageFor(const std::vector<std::string>& preferredLanguages)
{
    if (preferredLanguages.empty()) return Language::German;
    return preferredLanguages.front().starts_with("de") ? Language::German : Language::English;
}

} // namespace orvanta
