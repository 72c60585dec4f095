/*
 * Turns a Mac key equivalent into a PC combination, or into the signs a Mac menu shows. Both
 * conversions look the key up in one table, and a key that isn't in it stands for itself. Nothing
 * is kept between calls, and neither result depends on the other.
 */
#include "app/mac_keys.h"

#include <array>
#include <cctype>

namespace orvanta {
namespace {

// A key that types no sign of its own: its name on a PC keyboard and as a Mac menu shows it.
struct NamedKey {
    std::string_view mac;
    std::string_view pc;
    std::string_view shown;
};
constexpr std::array namedKeys {
    NamedKey {MacKey::space, "space", "Space"},
    NamedKey {MacKey::returnKey, "Return", "\u21a9"},
    NamedKey {MacKey::tab, "Tab", "\u21e5"},
    NamedKey {MacKey::escape, "Escape", "\u238b"},
};

const NamedKey* named(std::string_view key)
{
    for (const auto& candidate : namedKeys) {
        if (candidate.mac == key) return &candidate;
    }
    return nullptr;
}

bool has(const MacKeyEquivalent& mac, unsigned modifier)
{
    return (mac.modifiers & modifier) != 0;
}

} // namespace

std::optional<KeyCombination> pcKeys(MacKeyEquivalent mac)
{
    if (mac.key.empty()) return std::nullopt;
    const NamedKey* name = named(mac.key);
    const bool command = has(mac, MacModifier::command);
    const bool control = has(mac, MacModifier::control);
    // Command and Control share the PC's Control, so Command-Control-F becomes Control-Super-F,
    // while Control-Option-Space needs no Super and becomes Control-Alt-Space.
    return KeyCombination {
        .key = std::string(name != nullptr ? name->pc : mac.key),
        .control = command || control,
        .alt = has(mac, MacModifier::option),
        .shift = has(mac, MacModifier::shift),
        .super = command && control,
    };
}

std::string macKeyText(MacKeyEquivalent mac)
{
    // The Mac's order of the signs.
    std::string out;
    if (has(mac, MacModifier::control)) out += "\u2303";
    if (has(mac, MacModifier::option)) out += "\u2325";
    if (has(mac, MacModifier::shift)) out += "\u21e7";
    if (has(mac, MacModifier::command)) out += "\u2318";
    if (const NamedKey* name = named(mac.key)) return out + std::string(name->shown);
    // toupper is undefined for negative values other than EOF, hence the cast. A sign such as ","
    // has no capital and stays.
    for (char c : mac.key) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace orvanta
