#pragma once

#include "ports/menu_bar.h"

#include <gtk/gtk.h>

#include <string>

namespace orvanta::gtk {

// The action an entry names, with its scope: "app.openInbox" for the delegate's commands and the
// application's standard actions, "win.copy" for those of the window that has the focus.
std::string detailedAction(const MenuBarAction& action);

// The combination in GTK's accelerator naming: "<Control>plus" for Control and "+".
std::string acceleratorName(const KeyCombination& keys);

// The bar as a menu model: a submenu for each menu, its separators the lines between sections.
// The caller owns the model.
GMenuModel* menuBarModel(const MenuBarModel& model);

// Gives each entry's action the entry's keys.
void setAccelerators(GtkApplication* application, const MenuBarModel& model);

} // namespace orvanta::gtk
