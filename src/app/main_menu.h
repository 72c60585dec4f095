#pragma once

#include "config/language.h"
#include "ports/menu_bar.h"

#include <string_view>
#include <vector>

namespace orvanta {

// The main menu bar in one language: the application menu, Edit, Go, View and Window, left to
// right. It is built once at launch, so the language chosen then stays for the run.
MenuBarModel mainMenuBar(Language language);

// A key equivalent on a PC keyboard: Command becomes Control, Option becomes Alt, Shift stays,
// and Control, whose key Command has taken, becomes Super. Nothing without a key.
std::vector<Accelerator> pcAccelerators(std::string_view key, unsigned keyModifiers);

// The name of a delegate command as the desktop's actions and the menus call it ("openInbox").
std::string_view commandName(MenuCommand command);

} // namespace orvanta
