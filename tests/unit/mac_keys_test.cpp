// The one translation of the product's Mac keys into the ports' combinations, and how the desktop
// writes a combination for the tray's tool tip.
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

TEST(MacKeysTest, EachMacKeyEquivalentBecomesOneCombination)
{
    struct Case {
        const char* name;
        MacKeyEquivalent mac;
        // The combination as the journal writes it; empty for none.
        const char* pc;
    };
    const Case cases[] = {
        {"Command is Control", {"1", cmd}, "ctrl+1"},
        {"a sign is kept as typed", {"+", cmd}, "ctrl++"},
        {"a comma", {",", cmd}, "ctrl+,"},
        {"a bracket", {"[", cmd}, "ctrl+["},
        {"Option is Alt", {"h", cmd | option}, "ctrl+alt+h"},
        {"Shift stays", {"z", cmd | shift}, "ctrl+shift+z"},
        {"Control, taken by Command, is Super", {"f", cmd | control}, "ctrl+super+f"},
        {"Control without Command stays Control", {MacKey::space, control | option}, "ctrl+alt+space"},
        {"Control alone", {MacKey::space, control}, "ctrl+space"},
        {"Option alone", {MacKey::space, option}, "alt+space"},
        {"all four", {"k", cmd | option | shift | control}, "ctrl+alt+shift+super+k"},
        {"no modifier", {MacKey::escape, 0}, "Escape"},
        {"return", {MacKey::returnKey, control}, "ctrl+Return"},
        {"tab", {MacKey::tab, shift}, "shift+Tab"},
        {"no key, no combination", {"", cmd}, ""},
    };
    for (const auto& c : cases) {
        const auto pc = pcKeys(c.mac);
        EXPECT_EQ(pc ? describe(*pc) : "", c.pc) << c.name;
    }
}

// The product's own keys, each written once in the Mac's way.
TEST(MacKeysTest, TheProductsKeysOnBothKeyboards)
{
    EXPECT_EQ(describe(*pcKeys(instructionHotKey)), "ctrl+alt+space");
    EXPECT_EQ(describe(*pcKeys(quitKey)), "ctrl+q");
}

} // namespace
} // namespace orvanta
