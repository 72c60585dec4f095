// A page's dialogs as message dialogs modal on the main window, and the chooser of files to
// upload.
#include "linux/gtk_css.h"
#include "linux/gtk_dialogs.h"

#include <memory>

namespace orvanta::gtk {
namespace {

// One page dialog until it has answered. It answers once: with the button chosen, or with none
// when it ends another way, also when it is destroyed together with its window.
struct PendingAlert {
    std::function<void(const PageAlertResponse&)> answer;
    std::size_t buttons = 0;
    GtkEntry* field = nullptr;
    bool answered = false;

    void finish(std::optional<std::size_t> button, std::string fieldText)
    {
        if (answered) return;
        answered = true;
        answer(PageAlertResponse {button, std::move(fieldText)});
    }
};

void onAlertResponse(GtkDialog* dialog, gint response, gpointer data)
{
    auto* pending = static_cast<PendingAlert*>(data);
    // Escape and the window's close button give no button's response.
    const bool button = response >= 0 && static_cast<std::size_t>(response) < pending->buttons;
    const char* text = pending->field != nullptr ? gtk_entry_get_text(pending->field) : nullptr;
    pending->finish(button ? std::optional<std::size_t>(static_cast<std::size_t>(response)) : std::nullopt,
                    text != nullptr ? text : "");
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void onAlertDestroyed(GtkWidget*, gpointer data)
{
    static_cast<PendingAlert*>(data)->finish(std::nullopt, "");
}

// Marks the page's dialogs among the application's windows.
constexpr const char* pageAlertKey = "orvanta-page-alert";

void freeAlert(gpointer data, GClosure*)
{
    delete static_cast<PendingAlert*>(data);
}

using FilesAnswer = std::function<void(std::optional<std::vector<std::filesystem::path>>)>;

void onFilesResponse(GtkNativeDialog* dialog, gint response, gpointer data)
{
    std::unique_ptr<FilesAnswer> answer(static_cast<FilesAnswer*>(data));
    std::optional<std::vector<std::filesystem::path>> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        chosen.emplace();
        GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        for (GSList* file = files; file != nullptr; file = file->next) {
            chosen->emplace_back(static_cast<const char*>(file->data));
        }
        g_slist_free_full(files, g_free);
    }
    g_object_unref(dialog);
    (*answer)(chosen);
}

} // namespace

void GtkDialogs::showPageAlert(const PageAlert& alert, std::function<void(const PageAlertResponse&)> answer)
{
    // Modal on the main window, as a sheet would be, and gone with it. The page's text is shown
    // as plain text, never as markup; the dialog has no title of its own.
    GtkWidget* dialog =
        gtk_message_dialog_new(parent(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", alert.message.c_str());
    // One of the application's windows, so that the focus coming back from it is no return from
    // another application.
    gtk_window_set_application(GTK_WINDOW(dialog), application_);

    g_object_set_data(G_OBJECT(dialog), pageAlertKey, GINT_TO_POINTER(1));

    auto* pending = new PendingAlert {std::move(answer), alert.buttons.size()};
    // GNOME's dialogs end with their default button on the right, so the buttons go in from the
    // last to the first.
    GtkWidget* defaultButton = nullptr;
    for (std::size_t i = alert.buttons.size(); i-- > 0;) {
        defaultButton = gtk_dialog_add_button(GTK_DIALOG(dialog), alert.buttons[i].c_str(), static_cast<gint>(i));
    }
    if (!alert.buttons.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);

    GtkWidget* focus = defaultButton;
    if (alert.field) {
        GtkWidget* field = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(field), alert.field->text.c_str());
        // Return in the field chooses the default button.
        gtk_entry_set_activates_default(GTK_ENTRY(field), TRUE);
        // The theme's least height for an entry is larger than the field's; only the size given
        // counts here.
        addWidgetCss(field, "entry { min-height: 0; padding-top: 0; padding-bottom: 0; }");
        gtk_widget_set_size_request(field, alert.field->size.width, alert.field->size.height);
        gtk_widget_set_halign(field, GTK_ALIGN_START);
        gtk_container_add(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))), field);
        gtk_widget_show(field);
        pending->field = GTK_ENTRY(field);
        focus = field;
    }
    // The focus starts on the field, or on the default button, so that Return answers as the
    // page expects and typing goes into the field.
    if (focus != nullptr) gtk_widget_grab_focus(focus);

    g_signal_connect(dialog, "response", G_CALLBACK(onAlertResponse), pending);
    g_signal_connect_data(dialog, "destroy", G_CALLBACK(onAlertDestroyed), pending, freeAlert, GConnectFlags {});
    gtk_window_present(GTK_WINDOW(dialog));
}

void GtkDialogs::dismissPageAlerts()
{
    // Destroyed, each answers as closed without a button, at once.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (g_object_get_data(G_OBJECT(item->data), pageAlertKey) != nullptr)
            gtk_widget_destroy(GTK_WIDGET(item->data));
    }
    g_list_free(windows);
}

void GtkDialogs::chooseFiles(const FileChoice& choice, FilesAnswer answer)
{
    // The desktop's chooser takes either files or one folder, never both: an upload field that
    // takes folders as well gets the chooser of files.
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        choice.title.c_str(), parent(), GTK_FILE_CHOOSER_ACTION_OPEN, choice.acceptLabel.c_str(), nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, choice.multiple);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(onFilesResponse), new FilesAnswer(std::move(answer)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

} // namespace orvanta::gtk
