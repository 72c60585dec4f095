#pragma once

#include <gtk/gtk.h>

#include <vector>

namespace orvanta::gtk {

// The standard actions of a window and of what has its focus, added to the window itself, so
// that they go with it: "win.undo", "win.redo", "win.cut", "win.copy", "win.paste",
// "win.selectAll" on its focus; "win.toggleFullScreen", "win.minimize", "win.zoom" (its own size
// or filling the screen) and "win.close" (as the title bar's close button) on the window.
void addWindowActions(GtkWindow* window);

// The application's own windows, dialogs that are no application windows left out.
std::vector<GtkWindow*> applicationWindows(GtkApplication* application);
// Hides every one of them, as closing does; the application lives on in the tray.
void hideApplicationWindows(GtkApplication* application);
// Brings every one of them to the front.
void presentApplicationWindows(GtkApplication* application);

} // namespace orvanta::gtk
