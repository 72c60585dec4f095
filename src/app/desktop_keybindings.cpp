/*
 * Builds the path, accelerator and command line of a custom keybinding entry, finds who already
 * holds a combination, and edits the list of entry paths. Each function works on its arguments
 * alone and returns a new value, so nothing here touches the desktop's settings. The list
 * functions recognise an entry by its exact path, so an id must keep giving the same one.
 */
#include "app/desktop_keybindings.h"

#include "config/log_text.h"

#include <algorithm>

namespace orvanta {

std::string ownKeybindingPath(std::string_view id)
{
    return std::string(customKeybindingsFolder) + "orvanta-" + std::string(id) + "/";
}

std::string desktopAccelerator(const KeyCombination& keys, std::string_view keysym)
{
    return std::string(keys.control ? "<Control>" : "") + (keys.alt ? "<Alt>" : "") + (keys.shift ? "<Shift>" : "") +
        (keys.super ? "<Super>" : "") + std::string(keysym);
}

std::string openCommandLine(std::string_view quotedProgram)
{
    // The desktop runs the command as a desktop entry's Exec line, whose field codes (%f, %u, …)
    // are expanded even between quotes: a % of the path is written as %%.
    std::string line;
    // A path holding "50%" is written with "50%%"; the option joins after the loop, and quoting is
    // left to the caller.
    for (const char c : quotedProgram) {
        if (c == '%') line += '%';
        line += c;
    }
    return line + " --" + openCommandOption;
}

std::optional<std::string> keybindingHolder(const KeyCombination& keys, const std::vector<DesktopKeybinding>& others)
{
    for (const auto& other : others) {
        if (other.keys == keys) return other.holder;
    }
    return std::nullopt;
}

std::string keybindingHeldLine(std::string_view accelerator, std::string_view holder)
{
    return "The hot key " + std::string(accelerator) + " is held by another program (" + logText(holder) +
        "); the application runs without it";
}

std::vector<std::string> withOwnKeybinding(const std::vector<std::string>& list, const std::string& own)
{
    // Removing every copy first keeps the entry single, however often this is repeated.
    auto result = withoutOwnKeybinding(list, own);
    result.push_back(own);
    return result;
}

std::vector<std::string> withoutOwnKeybinding(const std::vector<std::string>& list, const std::string& own)
{
    std::vector<std::string> result;
    std::copy_if(list.begin(), list.end(), std::back_inserter(result), [&](const auto& path) { return path != own; });
    return result;
}

} // namespace orvanta
