#pragma once

#include "config/language.h"
#include "ports/keys.h"

#include <string>

namespace orvanta {

// A combination as the Linux desktops write it in their menus and settings, in the session's
// language: the modifiers in the order Ctrl, Alt, Shift, Super, then the key, joined by "+"
// ("Strg+Alt+Leertaste", "Ctrl+Alt+Space", "Ctrl+Q").
std::string keyText(const KeyCombination& keys, Language language);

} // namespace orvanta
