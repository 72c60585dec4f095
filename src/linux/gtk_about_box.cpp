#include "linux/gtk_about_box.h"

#include "linux/gtk_window_actions.h"

namespace orvanta::gtk {

GtkAboutBox::GtkAboutBox(GtkApplication* application)
    : application_(application)
{
}

GtkAboutBox::~GtkAboutBox()
{
    if (dialog_ != nullptr) gtk_widget_destroy(dialog_);
}

void GtkAboutBox::setNames(std::string applicationName, std::string version)
{
    applicationName_ = std::move(applicationName);
    version_ = std::move(version);
}

void GtkAboutBox::onResponse(GtkDialog* dialog, gint, gpointer)
{
    gtk_widget_hide(GTK_WIDGET(dialog));
}

void GtkAboutBox::show()
{
    if (dialog_ == nullptr) {
        dialog_ = gtk_about_dialog_new();
        GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog_);
        gtk_about_dialog_set_program_name(about, applicationName_.c_str());
        gtk_about_dialog_set_version(about, version_.c_str());
        // The application's icon, named after its id as an installed desktop entry's is; from
        // the build tree there is none, and a web browser's stands in rather than a broken image.
        const char* id = g_application_get_application_id(G_APPLICATION(application_));
        const bool ownIcon = id != nullptr && gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), id);
        gtk_about_dialog_set_logo_icon_name(about, ownIcon ? id : "web-browser");
        // One of the application's windows, so that the focus going to it and coming back is
        // no leaving of the application.
        gtk_window_set_application(GTK_WINDOW(dialog_), application_);
        // Closed, it is only hidden, to be shown again the next time.
        g_signal_connect(dialog_, "response", G_CALLBACK(onResponse), nullptr);
        g_signal_connect(dialog_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    }
    const auto windows = applicationWindows(application_);
    gtk_window_set_transient_for(GTK_WINDOW(dialog_), windows.empty() ? nullptr : windows.front());
    gtk_window_present(GTK_WINDOW(dialog_));
}

} // namespace orvanta::gtk
