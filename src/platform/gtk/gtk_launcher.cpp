#include "platform/gtk/gtk_launcher.h"

#include <gio/gio.h>

namespace orvanta::gtk {

void GtkLauncher::openUrl(const std::string& url)
{
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        // Nobody to tell but the log: the page stays where it was either way.
        const std::string address = g_uri_peek_scheme(url.c_str()) != nullptr ? g_uri_peek_scheme(url.c_str()) : "?";
        log_.line("Orvanta: keine Anwendung für \"" + address + ":\"-Adressen (" +
                  (error != nullptr && error->message != nullptr ? error->message : "") + ")");
        g_clear_error(&error);
    }
}

} // namespace orvanta::gtk
