#pragma once

#include "ports/menu_bar.h"

#include <gtk/gtk.h>

namespace orvanta::gtk {

// Carries out a standard editing command (Undo, Redo, Cut, Copy, Paste, Select All) on the widget
// that has the window's focus: on the web view as its editing command, so that Control-C in the
// page copies the page's selection, and on a text field as its own clipboard command. Any other
// action, or a window without a focus, does nothing.
void editFocus(GtkWindow* window, StandardAction action);

} // namespace orvanta::gtk
