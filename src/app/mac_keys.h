#pragma once

#include "ports/keys.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// The product defines its keys as the Mac writes them: the menus' key equivalents (Command-1 …)
// and the global hot key (Control-Option-Space). This is the one place where they become the
// ports' combination.

// The modifiers of a Mac keyboard.
namespace MacModifier {
inline constexpr unsigned command = 1u << 0;
inline constexpr unsigned option = 1u << 1;
inline constexpr unsigned shift = 1u << 2;
inline constexpr unsigned control = 1u << 3;
} // namespace MacModifier

// The keys a key equivalent names by a character that is no sign of its own.
namespace MacKey {
inline constexpr std::string_view space = " ";
inline constexpr std::string_view returnKey = "\r";
inline constexpr std::string_view tab = "\t";
inline constexpr std::string_view escape = "\x1b";
} // namespace MacKey

// A key equivalent as a Mac menu writes it: the character the key types, in lower case (empty
// for none), and MacModifier bits.
struct MacKeyEquivalent {
    std::string_view key;
    unsigned modifiers = 0;
};

// The combination on a PC keyboard: Command becomes Control, Option becomes Alt, Shift stays.
// Control stays Control, unless Command is there too and has taken that key: then it becomes
// Super. The keys without a sign get their names ("space"). Nothing without a key.
std::optional<KeyCombination> pcKeys(MacKeyEquivalent mac);

} // namespace orvanta
