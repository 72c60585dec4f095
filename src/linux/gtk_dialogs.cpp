#include "linux/gtk_dialogs.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace orvanta::gtk {
namespace {

using Answer = std::function<void(std::optional<std::filesystem::path>)>;

// The widest an alert's text grows, in characters, before it wraps.
constexpr int alertWidthChars = 60;

// Also the folder chooser's: both answer the chosen path, or nothing when cancelled.
// The chooser's file when it was accepted, else nothing.
std::optional<std::filesystem::path> chosenFile(GtkFileChooser* chooser, gint response)
{
    std::optional<std::filesystem::path> chosen;
    if (response != GTK_RESPONSE_ACCEPT) return chosen;
    if (gchar* file = gtk_file_chooser_get_filename(chooser)) {
        chosen = std::filesystem::path(file);
        g_free(file);
    }
    return chosen;
}

void onSaveResponse(GtkNativeDialog* dialog, gint response, gpointer data)
{
    std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
    const auto chosen = chosenFile(GTK_FILE_CHOOSER(dialog), response);
    g_object_unref(dialog);
    (*answer)(chosen);
}

void onFolderResponse(GtkDialog* dialog, gint response, gpointer data)
{
    std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
    const auto chosen = chosenFile(GTK_FILE_CHOOSER(dialog), response);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    (*answer)(chosen);
}

// GTK's native chooser goes through the desktop's portal inside a sandbox or when asked to;
// the portal's chooser is the desktop's own window and comes to the front by itself.
bool choosersGoThroughThePortal()
{
    const gchar* asked = g_getenv("GTK_USE_PORTAL");
    return (asked != nullptr && asked[0] == '1') || g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS);
}

// Claims for a realized window the time of the user's action that asked for it, and gives that
// time back to present it with. A row of the tray is clicked in the tray host and reaches us over
// the bus with no input event of our own behind it; the X server's time now is then that click's
// within a round trip. A window mapped without it carries the time of the application's last
// input, older than the click, and a window manager that prevents focus stealing opens it behind
// the application the user is in.
guint32 claimTheUsersAction(GtkWindow* window)
{
    guint32 time = gtk_get_current_event_time();
#ifdef GDK_WINDOWING_X11
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface != nullptr && GDK_IS_X11_WINDOW(surface)) {
        if (time == GDK_CURRENT_TIME) time = gdk_x11_get_server_time(surface);
        gdk_x11_window_set_user_time(surface, time);
    }
#else
    (void)window;
#endif
    return time;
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
    if (choosersGoThroughThePortal()) {
        GtkFileChooserNative* dialog =
            gtk_file_chooser_native_new(request.title.c_str(), parent(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                        request.acceptLabel.c_str(), nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
        gtk_file_chooser_set_create_folders(chooser, TRUE);
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
        // The chooser answers once, with its one response, whichever way it is closed.
        g_signal_connect(dialog, "response", G_CALLBACK(onSaveResponse), new Answer(std::move(answer)));
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
        return;
    }
    // Elsewhere the native chooser is GTK's own dialog, which it presents without a time. Built
    // here as it builds it, the dialog is presented with the time of the user's action instead.
    GtkWindow* owner = parent();
    GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title.c_str(), owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                    g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL,
                                                    request.acceptLabel.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // One of the application's windows, so that the focus coming back from it to the main window
    // is not taken for the user returning from another application.
    gtk_window_set_application(GTK_WINDOW(dialog), application_);
    // The chooser answers once, with its one response, whichever way it is closed.
    g_signal_connect(dialog, "response", G_CALLBACK(onFolderResponse), new Answer(std::move(answer)));
    gtk_widget_realize(dialog);
    gtk_window_present_with_time(GTK_WINDOW(dialog), claimTheUsersAction(GTK_WINDOW(dialog)));
}

void GtkDialogs::showAlert(const std::string& title, const std::string& message)
{
    GtkWidget* alert =
        gtk_message_dialog_new(parent(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", title.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(alert), "%s", message.c_str());
    // A message can name a long file without a blank in it: its labels break anywhere rather
    // than make the alert wider than the screen.
    GList* labels =
        gtk_container_get_children(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(alert))));
    for (GList* item = labels; item != nullptr; item = item->next) {
        if (!GTK_IS_LABEL(item->data)) continue;
        gtk_label_set_line_wrap(GTK_LABEL(item->data), TRUE);
        gtk_label_set_line_wrap_mode(GTK_LABEL(item->data), PANGO_WRAP_WORD_CHAR);
        gtk_label_set_max_width_chars(GTK_LABEL(item->data), alertWidthChars);
    }
    g_list_free(labels);
    // Named like its message, so window lists and screen readers can tell it apart.
    gtk_window_set_title(GTK_WINDOW(alert), title.c_str());
    // One of the application's windows, so that the focus coming back from it to the main window
    // is not taken for the user returning from another application.
    gtk_window_set_application(GTK_WINDOW(alert), application_);
    g_signal_connect(alert, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(alert);
}

} // namespace orvanta::gtk
