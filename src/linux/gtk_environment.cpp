#include "linux/gtk_environment.h"

#include <glib.h>

namespace orvanta::gtk {

std::optional<std::string> GtkEnvironment::variable(std::string_view name) const
{
    const char* value = g_getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::vector<std::string> GtkEnvironment::preferredLanguages() const
{
    // LANGUAGE, LC_ALL, LC_MESSAGES and LANG, most preferred first, ending in "C".
    std::vector<std::string> languages;
    for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) languages.emplace_back(*name);
    return languages;
}

std::filesystem::path GtkEnvironment::homeFolder() const
{
    return g_get_home_dir();
}

std::optional<std::filesystem::path> GtkEnvironment::downloadsFolder() const
{
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (folder == nullptr) return std::nullopt;
    return std::filesystem::path(folder);
}

// File names are bytes in the encoding GLib is told (G_FILENAME_ENCODING, UTF-8 by default);
// settings are JSON, which is UTF-8 only.
std::optional<std::string> GtkEnvironment::pathToText(const std::filesystem::path& path) const
{
    gchar* text = g_filename_to_utf8(path.c_str(), -1, nullptr, nullptr, nullptr);
    if (text == nullptr) return std::nullopt;
    std::string out(text);
    g_free(text);
    return out;
}

std::filesystem::path GtkEnvironment::pathFromText(const std::string& text) const
{
    gchar* name = g_filename_from_utf8(text.c_str(), -1, nullptr, nullptr, nullptr);
    if (name == nullptr) return std::filesystem::path(text);
    std::filesystem::path out(name);
    g_free(name);
    return out;
}

} // namespace orvanta::gtk
