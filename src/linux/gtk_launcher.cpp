/*
 * Opens addresses and files with the desktop's default application and shows files in the file
 * manager. openFile turns its path into a URI and shares openUrl's path and result, while reveal
 * sends a D-Bus request, returns without waiting for the reply and reports no failure.
 */
#include "linux/gtk_launcher.h"

#include <gio/gio.h>

namespace orvanta::gtk {

LaunchFailure GtkLauncher::openUrl(const std::string& url)
{
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return std::nullopt;
    std::string reason = error != nullptr && error->message != nullptr ? error->message : "";
    g_clear_error(&error);
    // Even an empty reason is a failure; only std::nullopt means the launch succeeded.
    return reason;
}

LaunchFailure GtkLauncher::openFile(const std::filesystem::path& file)
{
    GFile* handle = g_file_new_for_path(file.c_str());
    gchar* uri = g_file_get_uri(handle);
    LaunchFailure failure = openUrl(uri);
    g_free(uri);
    g_object_unref(handle);
    return failure;
}

namespace {

// Where the file manager does not answer, the folder is opened instead.
void onShown(GObject* bus, GAsyncResult* result, gpointer folderUri)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply != nullptr) {
        g_variant_unref(reply);
    } else {
        g_clear_error(&error);
        g_app_info_launch_default_for_uri(static_cast<gchar*>(folderUri), nullptr, nullptr);
    }
    // This callback owns the URI that reveal passed along, and frees it whichever way the call
    // ended.
    g_free(folderUri);
}

} // namespace

void GtkLauncher::reveal(const std::filesystem::path& file)
{
    GFile* handle = g_file_new_for_path(file.c_str());
    gchar* uri = g_file_get_uri(handle);
    GFile* folder = g_file_get_parent(handle);
    // The root folder has no parent, so its own URI serves as the fallback.
    gchar* folderUri = folder != nullptr ? g_file_get_uri(folder) : g_strdup(uri);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
        g_app_info_launch_default_for_uri(folderUri, nullptr, nullptr);
        g_free(folderUri);
    } else {
        const gchar* uris[] = {uri, nullptr};
        // The URIs are copied into the variant, so `uri` can be freed below while the call is
        // pending. Without a reply within 5000 milliseconds, onShown gets an error and opens the
        // folder.
        g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                               "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, onShown, folderUri);
        g_object_unref(bus);
    }
    g_free(uri);
    if (folder != nullptr) g_object_unref(folder);
    g_object_unref(handle);
}

} // namespace orvanta::gtk
