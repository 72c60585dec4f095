#pragma once

#include "ports/keys.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// The rules of a hot key kept in the desktop's own keybinding settings, as GNOME before its
// global shortcuts portal keeps the commands its users bind to keys: a list of entries, each
// a folder of the settings with a name, a command and a combination. The desktop runs the
// command on a press; the application adds its entry at launch and takes it out at quit.

// The folder that holds every custom keybinding, the user's own and ours.
inline constexpr std::string_view customKeybindingsFolder =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

// The folder of our entry for the shortcut `id`: one of our own, beside the user's "custom0/"
// and the like, so that a start after a crash finds the entry the crashed run left behind.
std::string ownKeybindingPath(std::string_view id);

// The combination as the desktop's settings write it, "<Control><Alt>space"; `keysym` is the
// key's name in the XKB keysym naming.
std::string desktopAccelerator(const KeyCombination& keys, std::string_view keysym);

// The option of the application's program ("--open-command") that hands the instruction prompt to
// the running instance; the command written into the entry is the program's quoted path and it,
// in the desktop entry's Exec notation.
inline constexpr const char* openCommandOption = "open-command";
std::string openCommandLine(std::string_view quotedProgram);

// A combination the desktop already runs something for: a key of its own keybinding settings or
// another custom keybinding, named for the log.
struct DesktopKeybinding {
    std::string holder;
    KeyCombination keys;
};

// The holder of `keys` among `others`, if any has the same combination.
std::optional<std::string> keybindingHolder(const KeyCombination& keys, const std::vector<DesktopKeybinding>& others);

// The log line for a combination the desktop holds for `holder`; the application then runs
// without the hot key.
std::string keybindingHeldLine(std::string_view accelerator, std::string_view holder);

// The list of custom keybindings with ours in it once, at its end: a stale one of ours, left
// by a run that was killed, is replaced rather than added to; the user's stay as they were, in
// their order.
std::vector<std::string> withOwnKeybinding(const std::vector<std::string>& list, const std::string& own);

// The list without ours, the user's as they were.
std::vector<std::string> withoutOwnKeybinding(const std::vector<std::string>& list, const std::string& own);

} // namespace orvanta
