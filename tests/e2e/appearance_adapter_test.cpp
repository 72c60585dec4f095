// The toolkit's appearance as the window asks for it: light whatever the desktop prefers, and the
// desktop's settings left alone where they are light already, since each write of them has GTK
// parse its whole theme again.
#include "linux/gtk_desktop.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace e2e {
namespace {

// How often each of the two settings was written, each write being a new parse of the theme.
struct Writes {
    int theme = 0;
    int preferDark = 0;
};

void countThemeWrite(GObject*, GParamSpec*, gpointer writes)
{
    ++static_cast<Writes*>(writes)->theme;
}

void countPreferDarkWrite(GObject*, GParamSpec*, gpointer writes)
{
    ++static_cast<Writes*>(writes)->preferDark;
}

std::string themeName(GtkSettings* settings)
{
    gchar* name = nullptr;
    g_object_get(settings, "gtk-theme-name", &name, nullptr);
    std::string theme = name != nullptr ? name : "";
    g_free(name);
    return theme;
}

bool prefersDark(GtkSettings* settings)
{
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark != FALSE;
}

TEST(LightAppearanceTest, TurnsEachDarkPreferenceLightAndLeavesALightDesktopAlone)
{
    gtk_init(nullptr, nullptr);
    GtkSettings* settings = gtk_settings_get_default();
    ASSERT_NE(settings, nullptr);
    struct Case {
        const char* name;
        const char* theme;
        bool preferDark;
        std::optional<std::string> forcedTheme;
        // Whether GTK is to read its theme again: only where something asked for a dark one.
        bool reloads;
    };
    const Case cases[] = {
        {"a light desktop", "Adwaita", false, std::nullopt, false},
        {"a light theme forced through the environment", "Adwaita", false, "Adwaita", false},
        {"the desktop's preference for dark variants", "Adwaita", true, std::nullopt, true},
        {"a dark theme", "Adwaita-dark", false, std::nullopt, true},
        {"a dark theme forced through the environment", "Adwaita", false, "Adwaita:dark", true},
    };
    for (const auto& c : cases) {
        if (c.forcedTheme) {
            g_setenv("GTK_THEME", c.forcedTheme->c_str(), TRUE);
        } else {
            g_unsetenv("GTK_THEME");
        }
        g_object_set(settings, "gtk-theme-name", c.theme, "gtk-application-prefer-dark-theme", c.preferDark, nullptr);
        Writes writes;
        const gulong theme = g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(countThemeWrite), &writes);
        const gulong preferDark = g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                                                   G_CALLBACK(countPreferDarkWrite), &writes);

        orvanta::gtk::preferLightAppearance();

        g_signal_handler_disconnect(settings, theme);
        g_signal_handler_disconnect(settings, preferDark);
        EXPECT_EQ(themeName(settings), "Adwaita") << c.name;
        EXPECT_FALSE(prefersDark(settings)) << c.name;
        const char* forced = g_getenv("GTK_THEME");
        EXPECT_EQ(forced != nullptr ? std::optional<std::string>(forced) : std::nullopt,
                  c.forcedTheme ? std::optional<std::string>("Adwaita") : std::nullopt)
            << c.name;
        EXPECT_EQ(writes.theme + writes.preferDark > 0, c.reloads) << c.name;
    }
    g_unsetenv("GTK_THEME");
}

} // namespace
} // namespace e2e
