/*
 * Routes one editing action to the widget with the window's focus, trying three kinds in turn: a
 * web view gets a WebKit editing command, an editable field a direct clipboard or selection call,
 * and other widgets a signal, provided their type has it.
 */
#include "linux/gtk_focus_editing.h"

#include <webkit2/webkit2.h>

namespace orvanta::gtk {

void editFocus(GtkWindow* window, StandardAction action)
{
    GtkWidget* focus = gtk_window_get_focus(window);
    if (focus == nullptr) return;
    if (WEBKIT_IS_WEB_VIEW(focus)) {
        const char* command = nullptr;
        switch (action) {
        case StandardAction::Undo: command = WEBKIT_EDITING_COMMAND_UNDO; break;
        case StandardAction::Redo: command = WEBKIT_EDITING_COMMAND_REDO; break;
        case StandardAction::Cut: command = WEBKIT_EDITING_COMMAND_CUT; break;
        case StandardAction::Copy: command = WEBKIT_EDITING_COMMAND_COPY; break;
        case StandardAction::Paste: command = WEBKIT_EDITING_COMMAND_PASTE; break;
        case StandardAction::SelectAll: command = WEBKIT_EDITING_COMMAND_SELECT_ALL; break;
        // Leaves before the call below, which would otherwise be handed a null command.
        default: return;
        }
        webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(focus), command);
        return;
    }
    if (GTK_IS_EDITABLE(focus)) {
        GtkEditable* editable = GTK_EDITABLE(focus);
        switch (action) {
        case StandardAction::Cut: gtk_editable_cut_clipboard(editable); break;
        case StandardAction::Copy: gtk_editable_copy_clipboard(editable); break;
        case StandardAction::Paste: gtk_editable_paste_clipboard(editable); break;
        // An end of -1 stands for the end of the text, so the whole field is selected.
        case StandardAction::SelectAll: gtk_editable_select_region(editable, 0, -1); break;
        // GTK 3's text fields keep no history to undo.
        default: break;
        }
        return;
    }
    // Text views and selectable labels bind these to signals of their own.
    const char* signal = action == StandardAction::Cut ? "cut-clipboard"
        : action == StandardAction::Copy               ? "copy-clipboard"
        : action == StandardAction::Paste              ? "paste-clipboard"
                                                       : nullptr;
    // The lookup comes first because GLib logs a warning when a signal is emitted that the type
    // lacks.
    if (signal != nullptr && g_signal_lookup(signal, G_OBJECT_TYPE(focus)) != 0) g_signal_emit_by_name(focus, signal);
    if (action == StandardAction::SelectAll && g_signal_lookup("select-all", G_OBJECT_TYPE(focus)) != 0) {
        // GtkTextView's signal takes a flag: TRUE selects everything, FALSE clears the selection.
        g_signal_emit_by_name(focus, "select-all", TRUE);
    }
}

} // namespace orvanta::gtk
