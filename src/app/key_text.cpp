#include "app/key_text.h"

#include "app/texts.h"

#include <array>
#include <cctype>
#include <utility>

namespace orvanta {
namespace {

namespace N = AppTexts::KeyNames;

// The keys written by a name of their own, by their XKB keysym names.
constexpr std::array<std::pair<std::string_view, const Bilingual*>, 4> namedKeys {{
    {"space", &N::space},
    {"Return", &N::returnKey},
    {"Tab", &N::tab},
    {"Escape", &N::escape},
}};

std::string keyName(const std::string& key, Language language)
{
    for (const auto& [name, text] : namedKeys) {
        if (key == name) return text->in(language);
    }
    // A letter as printed on the key cap; other characters and keysym names ("F11") as they are.
    if (key.size() == 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
    return key;
}

} // namespace

std::string keyText(const KeyCombination& keys, Language language)
{
    std::string out;
    const auto add = [&](const std::string& part) {
        if (!out.empty()) out += '+';
        out += part;
    };
    if (keys.control) add(N::control.in(language));
    if (keys.alt) add(N::alt.in(language));
    if (keys.shift) add(N::shift.in(language));
    if (keys.super) add(N::super.in(language));
    if (!keys.key.empty()) add(keyName(keys.key, language));
    return out;
}

} // namespace orvanta
