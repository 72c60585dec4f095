/*
 * Checks the functions that turn the hot key into a custom keybinding of the desktop: the entry's
 * path and command, the accelerator text, the search for a binding that already holds the
 * combination, the log line for that case, and the entry's place in the user's list. Values go in
 * and the returned values are compared. The path built once at the top is the one the list test
 * adds and removes.
 */
#include "app/desktop_keybindings.h"
#include "app/hot_key.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

const std::string own = ownKeybindingPath("instruction");

TEST(DesktopKeybindingsTest, OurEntryHasAFolderOfItsOwnBesideTheUsersAndRunsTheProgramWithItsArgument)
{
    EXPECT_EQ(own, "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/orvanta-instruction/");
    // The program comes in already quoted, so the argument is added after the closing quote and
    // stays a word of its own.
    EXPECT_EQ(openCommandLine("'/opt/Orvanta Desktop/orvanta'"), "'/opt/Orvanta Desktop/orvanta' --open-command");
    // The desktop reads the command as a desktop entry's Exec line, where a % starts a field code
    // even between quotes.
    EXPECT_EQ(openCommandLine("'/home/a/50%off/orvanta'"), "'/home/a/50%%off/orvanta' --open-command");
}

TEST(DesktopKeybindingsTest, TheCombinationIsWrittenAsTheDesktopsSettingsWriteIt)
{
    struct Case {
        const char* name;
        KeyCombination keys;
        const char* keysym;
        const char* accelerator;
    };
    // Modifiers left out of the braces are false, which is why F11 gets no prefix. The key is
    // written from the keysym, so "+" becomes "plus".
    const Case cases[] = {
        {"the hot key", *pcKeys(instructionHotKey), "space", "<Control><Alt>space"},
        {"every modifier", {"+", true, true, true, true}, "plus", "<Control><Alt><Shift><Super>plus"},
        {"no modifier", {"F11"}, "F11", "F11"},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopAccelerator(c.keys, c.keysym), c.accelerator) << c.name;
}

TEST(DesktopKeybindingsTest, ACombinationIsHeldOnlyByABindingOfTheSameKeysAndModifiers)
{
    const KeyCombination ours {"space", true, true};
    struct Case {
        const char* name;
        std::vector<DesktopKeybinding> others;
        std::optional<std::string> holder;
    };
    // With two bindings of the same combination the first in the list is named: Launcher, not
    // Second.
    const Case cases[] = {
        {"nothing bound", {}, std::nullopt},
        {"other keys only",
         {{"org.gnome.desktop.wm.keybindings switch-input-source", {"space", false, false, false, true}},
          {"Terminal", {"t", true, true}},
          {"with shift as well", {"space", true, true, true}}},
         std::nullopt},
        {"the same combination",
         {{"Terminal", {"t", true, true}}, {"Launcher", {"space", true, true}}, {"Second", {"space", true, true}}},
         "Launcher"},
    };
    for (const auto& c : cases) EXPECT_EQ(keybindingHolder(ours, c.others), c.holder) << c.name;
}

TEST(DesktopKeybindingsTest, TheLogLineNamesTheCombinationAndItsHolderShownAsOutsideText)
{
    EXPECT_EQ(keybindingHeldLine("<Control><Alt>space", "Launcher"),
              "The hot key <Control><Alt>space is held by another program (Launcher); the application runs without it");
    // A line break in the holder's name becomes a question mark, so a name cannot start a log line
    // of its own.
    EXPECT_EQ(keybindingHeldLine("<Control><Alt>space", "a\nforged line"),
              "The hot key <Control><Alt>space is held by another program (a?forged line); the application runs "
              "without it");
}

TEST(DesktopKeybindingsTest, OurEntryIsInTheListOnceAndTheUsersStayAsTheyWere)
{
    const std::string custom0 = std::string(customKeybindingsFolder) + "custom0/";
    const std::string custom1 = std::string(customKeybindingsFolder) + "custom1/";
    struct Case {
        const char* name;
        std::vector<std::string> list;
        std::vector<std::string> with;
        std::vector<std::string> without;
    };
    // The entry is taken out wherever it stands and then put last: custom0, own, custom1 becomes
    // custom0, custom1, own. The user's entries keep their order, even custom1 before custom0.
    const Case cases[] = {
        {"an empty list", {}, {own}, {}},
        {"the user's entries", {custom1, custom0}, {custom1, custom0, own}, {custom1, custom0}},
        {"a stale entry of a killed run", {custom0, own, custom1}, {custom0, custom1, own}, {custom0, custom1}},
        {"our entry twice", {own, custom0, own}, {custom0, own}, {custom0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withOwnKeybinding(c.list, own), c.with) << c.name;
        EXPECT_EQ(withoutOwnKeybinding(c.list, own), c.without) << c.name;
    }
}

} // namespace
} // namespace orvanta
