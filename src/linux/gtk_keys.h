#pragma once

#include "ports/keys.h"

#include <gdk/gdk.h>

#include <string>

namespace orvanta::gtk {

// The key's keysym: that of the character it types ("+" is GDK_KEY_plus), or the one its name
// names ("space", "F11").
guint keyvalOf(const KeyCombination& keys);

// GTK's mask of the combination's modifiers.
GdkModifierType modifierMaskOf(const KeyCombination& keys);

// The key's name in the XKB keysym naming, as the shortcut services take it: "plus" for "+",
// "space" for "space". A key without a keysym keeps its own name.
std::string keysymName(const KeyCombination& keys);

} // namespace orvanta::gtk
