#pragma once

#include <string>

namespace orvanta {

// A key with the modifiers held with it, named as a PC keyboard names them. The one way a
// combination is written down between the core and the desktop: for a menu entry, a tray row and
// the global shortcut alike.
struct KeyCombination {
    // The character the key types, as written on it ("1", "+", "[", "q"), or for a key that types
    // none or a blank its name in the XKB keysym naming ("space", "Return", "F11").
    std::string key;
    bool control = false;
    bool alt = false;
    bool shift = false;
    // The logo key.
    bool super = false;
    bool operator==(const KeyCombination&) const = default;
};

} // namespace orvanta
