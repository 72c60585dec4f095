/*
 * Spells out key combinations in German and English and compares the exact text. The product's own
 * keys pass through pcKeys first, the rest are built by hand, and every row goes to keyText once
 * per language.
 */
#include "app/hot_key.h"
#include "app/key_text.h"
#include "app/mac_keys.h"
#include "app/main_menu.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(KeyTextTest, CombinationsAreWrittenAsTheDesktopWritesThemInTheSessionsLanguage)
{
    struct Case {
        KeyCombination keys;
        const char* german;
        const char* english;
    };
    // In the last row the key is itself a plus sign, so "Ctrl++" is one joining plus and one key.
    const Case cases[] = {
        {*pcKeys(instructionHotKey), "Strg+Alt+Leertaste", "Ctrl+Alt+Space"},
        {*pcKeys(quitKey), "Strg+Q", "Ctrl+Q"},
        {{.key = "z", .control = true, .shift = true}, "Strg+Umschalt+Z", "Ctrl+Shift+Z"},
        {{.key = "f", .control = true, .super = true}, "Strg+Super+F", "Ctrl+Super+F"},
        {{.key = "Return", .alt = true}, "Alt+Eingabe", "Alt+Return"},
        {{.key = "Tab", .shift = true}, "Umschalt+Tabulator", "Shift+Tab"},
        {{.key = "Escape"}, "Esc", "Esc"},
        {{.key = "F11"}, "F11", "F11"},
        {{.key = "+", .control = true}, "Strg++", "Ctrl++"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyText(c.keys, Language::German), c.german);
        EXPECT_EQ(keyText(c.keys, Language::English), c.english);
    }
}

} // namespace
} // namespace orvanta
