/*
 * Gives a window its named actions and finds, hides or presents the application's windows. The
 * actions live in the window's own action map, so menus and shortcuts reach them by name with the
 * "win." prefix. Activating one calls a small callback that gets the window as its data and passes
 * the request to GTK or, for editing, to editFocus. The functions for all windows share one
 * filtered list and keep no state.
 */
#include "linux/gtk_window_actions.h"

#include "linux/gtk_focus_editing.h"

namespace orvanta::gtk {
namespace {

// One function is made for each action, because all entries share the same data pointer, the
// window, which leaves no room to say which action was meant.
template <StandardAction action> void onEdit(GSimpleAction*, GVariant*, gpointer window)
{
    editFocus(GTK_WINDOW(window), action);
}

void onToggleFullScreen(GSimpleAction*, GVariant*, gpointer window)
{
    // There is no surface before the window is realized; it then counts as not full screen, and
    // the request is to enter it.
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    const bool full = surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (full) {
        gtk_window_unfullscreen(GTK_WINDOW(window));
    } else {
        gtk_window_fullscreen(GTK_WINDOW(window));
    }
}

void onMinimize(GSimpleAction*, GVariant*, gpointer window)
{
    gtk_window_iconify(GTK_WINDOW(window));
}

// Zoom switches between the window's own size and filling the screen.
void onZoom(GSimpleAction*, GVariant*, gpointer window)
{
    if (gtk_window_is_maximized(GTK_WINDOW(window))) {
        gtk_window_unmaximize(GTK_WINDOW(window));
    } else {
        gtk_window_maximize(GTK_WINDOW(window));
    }
}

// As the title bar's close button does: the window's delegate decides, and the main window
// only hides.
void onClose(GSimpleAction*, GVariant*, gpointer window)
{
    gtk_window_close(GTK_WINDOW(window));
}

} // namespace

// The window must be an application window, as a plain GtkWindow has no action map.
void addWindowActions(GtkWindow* window)
{
    const GActionEntry entries[] = {
        {"undo", onEdit<StandardAction::Undo>, nullptr, nullptr, nullptr, {}},
        {"redo", onEdit<StandardAction::Redo>, nullptr, nullptr, nullptr, {}},
        {"cut", onEdit<StandardAction::Cut>, nullptr, nullptr, nullptr, {}},
        {"copy", onEdit<StandardAction::Copy>, nullptr, nullptr, nullptr, {}},
        {"paste", onEdit<StandardAction::Paste>, nullptr, nullptr, nullptr, {}},
        {"selectAll", onEdit<StandardAction::SelectAll>, nullptr, nullptr, nullptr, {}},
        {"toggleFullScreen", onToggleFullScreen, nullptr, nullptr, nullptr, {}},
        {"minimize", onMinimize, nullptr, nullptr, nullptr, {}},
        {"zoom", onZoom, nullptr, nullptr, nullptr, {}},
        {"close", onClose, nullptr, nullptr, nullptr, {}},
    };
    // The table may live on the stack, since an action is created from each entry. The window is
    // passed as a bare pointer, which holds because the actions belong to that window.
    g_action_map_add_action_entries(G_ACTION_MAP(window), entries, G_N_ELEMENTS(entries), window);
}

std::vector<GtkWindow*> applicationWindows(GtkApplication* application)
{
    std::vector<GtkWindow*> out;
    // The list belongs to GTK and must not be freed. Windows of other kinds, such as dialogs, are
    // passed over.
    for (GList* item = gtk_application_get_windows(application); item != nullptr; item = item->next) {
        if (GTK_IS_APPLICATION_WINDOW(item->data)) out.push_back(GTK_WINDOW(item->data));
    }
    return out;
}

void hideApplicationWindows(GtkApplication* application)
{
    // Walks a copy, so hiding a window cannot disturb the loop if GTK changes its own list.
    for (GtkWindow* window : applicationWindows(application)) gtk_widget_hide(GTK_WIDGET(window));
}

void presentApplicationWindows(GtkApplication* application)
{
    // Presenting also shows a window that was hidden, so this undoes hideApplicationWindows.
    for (GtkWindow* window : applicationWindows(application)) gtk_window_present(window);
}

} // namespace orvanta::gtk
