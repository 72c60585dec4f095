#include "window/spelling.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace orvanta {
namespace {

// A handful is all a writer uses, and each one costs the web process a loaded dictionary: this
// many of the session's own, and German and English besides.
constexpr size_t mostLanguages = 4;

constexpr std::string_view german = "de_DE";
constexpr std::string_view english = "en_US";

// "de_DE.UTF-8@euro" as a dictionary names it: "de_DE". Nothing for "C", "POSIX" or a name that
// is no language tag.
std::string dictionaryName(std::string_view locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::string name(locale);
    std::replace(name.begin(), name.end(), '-', '_');
    const auto underscore = name.find('_');
    const std::string_view language = std::string_view(name).substr(0, underscore);
    if (language.size() < 2 || language.size() > 3) return {};
    if (!std::all_of(language.begin(), language.end(), [](unsigned char c) { return std::islower(c); })) return {};
    if (underscore != std::string::npos) {
        const std::string_view region = std::string_view(name).substr(underscore + 1);
        if (region.size() != 2 ||
            !std::all_of(region.begin(), region.end(), [](unsigned char c) { return std::isupper(c); }))
            return {};
    }
    return name;
}

std::string_view familyOf(std::string_view name)
{
    return name.substr(0, name.find('_'));
}

} // namespace

std::vector<std::string> spellCheckingLanguages(const std::vector<std::string>& preferredLanguages)
{
    std::vector<std::string> out;
    const auto hasFamily = [&](std::string_view family) {
        return std::any_of(out.begin(), out.end(), [&](const std::string& name) { return familyOf(name) == family; });
    };
    for (const auto& locale : preferredLanguages) {
        const std::string name = dictionaryName(locale);
        if (out.size() == mostLanguages) break;
        if (name.empty() || std::find(out.begin(), out.end(), name) != out.end()) continue;
        // A bare language after a regional one of its family ("de" after "de_DE", as the locale
        // lists it) adds nothing.
        if (name.find('_') == std::string::npos && hasFamily(name)) continue;
        out.push_back(name);
    }
    for (const std::string_view fallback : {german, english}) {
        if (!hasFamily(familyOf(fallback))) out.emplace_back(fallback);
    }
    return out;
}

} // namespace orvanta
