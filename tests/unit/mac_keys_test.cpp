// The one translation of the product's Mac keys into the ports' combinations, and the Mac's signs
// the tray's tool tip shows.
#include "app/hot_key.h"
#include "app/mac_keys.h"
#include "app/main_menu.h"
#include "fakes/fake_global_shortcuts.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using testing::describe;

// Short names for the modifier bits, joined with | in the table below.
constexpr unsigned cmd = MacModifier::command;
constexpr unsigned option = MacModifier::option;
constexpr unsigned shift = MacModifier::shift;
constexpr unsigned control = MacModifier::control;

// Command takes the place of Ctrl, so Control has to move to Super when both are held, but stays
// Ctrl without Command. With all four on K the combination is ctrl+alt+shift+super+k, while the
// signs keep the Mac's order: Control, Option, Shift, Command.
TEST(MacKeysTest, EachMacKeyEquivalentBecomesOneCombinationAndKeepsItsSigns)
{
    struct Case {
        const char* name;
        MacKeyEquivalent mac;
        // The combination as the journal writes it; empty for none.
        const char* pc;
        // Letters are capitals here though the key is given in lower case, and space is spelled
        // out.
        const char* signs;
    };
    const Case cases[] = {
        {"Command is Control", {"1", cmd}, "ctrl+1", "\u23181"},
        {"a sign is kept as typed", {"+", cmd}, "ctrl++", "\u2318+"},
        {"a comma", {",", cmd}, "ctrl+,", "\u2318,"},
        {"a bracket", {"[", cmd}, "ctrl+[", "\u2318["},
        {"Option is Alt", {"h", cmd | option}, "ctrl+alt+h", "\u2325\u2318H"},
        {"Shift stays", {"z", cmd | shift}, "ctrl+shift+z", "\u21e7\u2318Z"},
        {"Control, taken by Command, is Super", {"f", cmd | control}, "ctrl+super+f", "\u2303\u2318F"},
        {"Control without Command stays Control",
         {MacKey::space, control | option},
         "ctrl+alt+space",
         "\u2303\u2325Space"},
        {"Control alone", {MacKey::space, control}, "ctrl+space", "\u2303Space"},
        {"Option alone", {MacKey::space, option}, "alt+space", "\u2325Space"},
        {"all four", {"k", cmd | option | shift | control}, "ctrl+alt+shift+super+k", "\u2303\u2325\u21e7\u2318K"},
        {"no modifier", {MacKey::escape, 0}, "Escape", "\u238b"},
        {"return", {MacKey::returnKey, control}, "ctrl+Return", "\u2303\u21a9"},
        {"tab", {MacKey::tab, shift}, "shift+Tab", "\u21e7\u21e5"},
        {"no key, no combination", {"", cmd}, "", "\u2318"},
    };
    for (const auto& c : cases) {
        const auto pc = pcKeys(c.mac);
        // A key equivalent without a key yields no combination, which compares as the empty text;
        // its modifier signs are still shown, as the last case expects.
        EXPECT_EQ(pc ? describe(*pc) : "", c.pc) << c.name;
        EXPECT_EQ(macKeyText(c.mac), c.signs) << c.name;
    }
}

// The product's own keys, each written once in the Mac's way.
TEST(MacKeysTest, TheProductsKeysOnBothKeyboards)
{
    // No Command is held here, so Control stays Ctrl and Option becomes Alt.
    EXPECT_EQ(describe(*pcKeys(instructionHotKey)), "ctrl+alt+space");
    EXPECT_EQ(macKeyText(instructionHotKey), "\u2303\u2325Space") << "the tray's tool tip";
    // Here Command turns into Ctrl, while the Mac text below keeps its own sign.
    EXPECT_EQ(describe(*pcKeys(quitKey)), "ctrl+q");
    EXPECT_EQ(macKeyText(quitKey), "\u2318Q");
}

} // namespace
} // namespace orvanta
