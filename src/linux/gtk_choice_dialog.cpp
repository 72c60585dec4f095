// A choice between buttons in a message dialog, for the core's decisions that need the user's
// word (the updater's download page).
#include "linux/gtk_dialogs.h"

#include <memory>

namespace orvanta::gtk {
namespace {

struct PendingChoice {
    std::function<void(std::size_t)> answer;
    std::size_t buttons = 0;
    std::size_t cancelButton = 0;
};

void onChoiceResponse(GtkDialog* dialog, gint response, gpointer data)
{
    std::unique_ptr<PendingChoice> pending(static_cast<PendingChoice*>(data));
    // Escape and the window's close button give no button's response: they are the cancel
    // button's.
    const bool button = response >= 0 && static_cast<std::size_t>(response) < pending->buttons;
    const std::size_t chosen = button ? static_cast<std::size_t>(response) : pending->cancelButton;
    gtk_widget_destroy(GTK_WIDGET(dialog));
    pending->answer(chosen);
}

} // namespace

void GtkDialogs::askChoice(const Choice& choice, std::function<void(std::size_t)> answer)
{
    // Over a hidden window the dialog would be placed relative to nothing the user sees, so it
    // stands on its own in the middle of the screen then.
    GtkWindow* owner = parent();
    if (owner != nullptr && !gtk_widget_get_visible(GTK_WIDGET(owner))) owner = nullptr;
    GtkWidget* dialog = gtk_message_dialog_new(owner, owner != nullptr ? GTK_DIALOG_MODAL : GtkDialogFlags {},
                                               GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", choice.title.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", choice.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), choice.title.c_str());
    // One of the application's windows, so that the focus coming back from it is no return from
    // another application.
    gtk_window_set_application(GTK_WINDOW(dialog), application_);
    if (owner == nullptr) gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);

    // GNOME's dialogs end with their default button on the right, so the buttons go in from the
    // last to the first.
    for (std::size_t i = choice.buttons.size(); i-- > 0;) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), choice.buttons[i].c_str(), static_cast<gint>(i));
    }
    if (!choice.buttons.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
    auto* pending = new PendingChoice {std::move(answer), choice.buttons.size(), choice.cancelButton};
    g_signal_connect(dialog, "response", G_CALLBACK(onChoiceResponse), pending);
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace orvanta::gtk
