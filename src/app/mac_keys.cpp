/*
 * Maps a Mac key equivalent to a PC combination in two independent steps: the key goes through a
 * small table of names, and the modifier bits are regrouped because Command and Control both lay
 * claim to the PC's Control.
 */
#include "app/mac_keys.h"

#include <array>

namespace orvanta {
namespace {

// A key that types no sign of its own, and its name on a PC keyboard.
struct NamedKey {
    std::string_view mac;
    std::string_view pc;
};
constexpr std::array namedKeys {
    NamedKey {MacKey::space, "space"},
    NamedKey {MacKey::returnKey, "Return"},
    NamedKey {MacKey::tab, "Tab"},
    NamedKey {MacKey::escape, "Escape"},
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
    // A key outside the table keeps its own character. Command-Control-f gives Control and Super
    // with "f", so it stays apart from Command-f, which gives Control alone.
    return KeyCombination {
        .key = std::string(name != nullptr ? name->pc : mac.key),
        .control = command || control,
        .alt = has(mac, MacModifier::option),
        .shift = has(mac, MacModifier::shift),
        .super = command && control,
    };
}

} // namespace orvanta
