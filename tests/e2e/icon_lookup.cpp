// Looks icons up by name as a tray host or a launcher does, through GTK's icon theme: the
// desktop's data folders (XDG_DATA_DIRS), with each folder given by --path searched first, as a
// host does with a StatusNotifierItem's IconThemePath. With --only, the folders given are the
// whole search path, as for a host that gives the item an icon theme of its own made of that
// folder alone. Prints one line per name: the name, a tab and the icon's file, or nothing after
// the tab when the name does not resolve.
//
//   orvanta-test-icon-lookup [--only] [--path FOLDER]... NAME...
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    GtkIconTheme* theme = gtk_icon_theme_new();
    // The freedesktop fallback theme every desktop theme inherits from, so the answer does not
    // depend on the theme the machine happens to prefer.
    gtk_icon_theme_set_custom_theme(theme, "hicolor");
    int first = 1;
    const bool only = first < argc && std::strcmp(argv[first], "--only") == 0;
    if (only) {
        ++first;
        gtk_icon_theme_set_search_path(theme, nullptr, 0);
    }
    for (; first + 1 < argc && std::strcmp(argv[first], "--path") == 0; first += 2) {
        gtk_icon_theme_prepend_search_path(theme, argv[first + 1]);
    }
    for (int i = first; i < argc; ++i) {
        GtkIconInfo* info = gtk_icon_theme_lookup_icon(theme, argv[i], 16, GTK_ICON_LOOKUP_FORCE_SIZE);
        const gchar* file = info != nullptr ? gtk_icon_info_get_filename(info) : nullptr;
        std::printf("%s\t%s\n", argv[i], file != nullptr ? file : "");
        if (info != nullptr) g_object_unref(info);
    }
    g_object_unref(theme);
    return 0;
}
