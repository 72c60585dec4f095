#include "linux/gtk_desktop.h"

#include "linux/gtk_web_view.h"
#include "linux/gtk_window.h"

#include <string>

namespace orvanta::gtk {
namespace {

// "Adwaita:dark" and "Adwaita-dark" both name a dark variant of a theme.
std::string lightVariantOf(std::string theme)
{
    // "Adwaita:dark" is cut at the colon, and "Adwaita-dark" loses its last five characters; both
    // give "Adwaita". Other names come back unchanged.
    if (const auto colon = theme.find(':'); colon != std::string::npos) theme.erase(colon);
    if (theme.ends_with("-dark")) theme.erase(theme.size() - 5);
    return theme;
}

} // namespace

void preferLightAppearance()
{
    // A theme forced through the environment wins over every setting; GTK reads it again each
    // time the settings below change.
    bool forcedDark = false;
    if (const char* theme = g_getenv("GTK_THEME"); theme != nullptr) {
        const std::string light = lightVariantOf(theme);
        forcedDark = light != theme;
        if (forcedDark) g_setenv("GTK_THEME", light.c_str(), TRUE);
    }
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr) return;
    gchar* theme = nullptr;
    g_object_get(settings, "gtk-theme-name", &theme, nullptr);
    if (theme != nullptr) {
        const std::string light = lightVariantOf(theme);
        if (light != theme) g_object_set(settings, "gtk-theme-name", light.c_str(), nullptr);
        g_free(theme);
    }
    // Every write of the setting has GTK parse its whole theme again, even of the value it had,
    // and the window waits for it before the first page is asked for. So it is written only where
    // the desktop asked for the dark variant, or to have GTK read the theme above once more.
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    if (dark || forcedDark) g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
}

GtkDesktop::GtkDesktop(GtkApplication* application, WebDataFolders folders, std::function<bool()> sandboxed)
    : application_(application)
    , folders_(std::move(folders))
    , sandboxed_(std::move(sandboxed))
{
}

GtkDesktop::~GtkDesktop()
{
    if (context_ != nullptr) g_object_unref(context_);
}

WebKitWebContext* GtkDesktop::context()
{
    // An empty `sandboxed_` counts as no sandbox.
    if (context_ == nullptr) context_ = makeWebContext(folders_, sandboxed_ && sandboxed_());
    return context_;
}

WebKitCookieManager* GtkDesktop::cookieManager()
{
    return webkit_website_data_manager_get_cookie_manager(webkit_web_context_get_website_data_manager(context()));
}

std::unique_ptr<WebView> GtkDesktop::makeWebView(const WebViewConfig& config)
{
    return std::make_unique<GtkWebView>(context(), config);
}

std::unique_ptr<Window> GtkDesktop::makeWindow(const WindowStyle& style, WebView& content)
{
    if (style.lightAppearance) preferLightAppearance();
    // Throws std::bad_cast for a WebView of another kind, so `content` must come from makeWebView.
    auto& view = dynamic_cast<GtkWebView&>(content);
    return std::make_unique<GtkAppWindow>(application_, style, view.widget());
}

void GtkDesktop::quit()
{
    g_application_quit(G_APPLICATION(application_));
}

} // namespace orvanta::gtk
