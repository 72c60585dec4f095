#pragma once

#include "app/mac_keys.h"
#include "config/language.h"
#include "ports/menu_bar.h"

#include <string_view>

namespace orvanta {

// The main menu bar in one language: the application menu, Edit, Go, View and Window, left to
// right. It is built once at launch, so the language chosen then stays for the run.
MenuBarModel mainMenuBar(Language language);

// Quit's key equivalent, in the main menu and in the status menu alike.
inline constexpr MacKeyEquivalent quitKey {"q", MacModifier::command};

// The name of a delegate command as the desktop's actions and the menus call it ("openInbox").
std::string_view commandName(MenuCommand command);

} // namespace orvanta
