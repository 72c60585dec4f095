#include "linux/gtk_dialogs.h"

namespace orvanta::gtk {
namespace {

using Answer = std::function<void(std::optional<std::filesystem::path>)>;

// Also the folder chooser's: both answer the chosen path, or nothing when cancelled.
void onSaveResponse(GtkNativeDialog* dialog, gint response, gpointer data)
{
    std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
    std::optional<std::filesystem::path> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            chosen = std::filesystem::path(file);
            g_free(file);
        }
    }
    g_object_unref(dialog);
    (*answer)(chosen);
}

} // namespace

GtkWindow* GtkDialogs::parent() const
{
    if (GtkWindow* active = gtk_application_get_active_window(application_)) return active;
    GList* windows = gtk_application_get_windows(application_);
    return windows != nullptr ? GTK_WINDOW(windows->data) : nullptr;
}

void GtkDialogs::askSaveLocation(const SaveRequest& request, Answer answer)
{
    // The desktop's chooser has no line for a message of its own; its title carries it.
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(request.message.c_str(), parent(), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    gtk_file_chooser_set_current_name(chooser, request.name.c_str());
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(onSaveResponse), new Answer(std::move(answer)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkDialogs::chooseFolder(const FolderRequest& request, Answer answer)
{
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        request.title.c_str(), parent(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, request.acceptLabel.c_str(), nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The chooser answers once, with its one response, whichever way it is closed.
    g_signal_connect(dialog, "response", G_CALLBACK(onSaveResponse), new Answer(std::move(answer)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkDialogs::showAlert(const std::string& title, const std::string& message)
{
    GtkWidget* alert =
        gtk_message_dialog_new(parent(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", title.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(alert), "%s", message.c_str());
    // Named like its message, so window lists and screen readers can tell it apart.
    gtk_window_set_title(GTK_WINDOW(alert), title.c_str());
    // One of the application's windows, so that the focus coming back from it to the main window
    // is not taken for the user returning from another application.
    gtk_window_set_application(GTK_WINDOW(alert), application_);
    g_signal_connect(alert, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(alert);
}

} // namespace orvanta::gtk
