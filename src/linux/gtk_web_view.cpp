// The WebKitGTK web view behind the core's WebView: building it, and what the engine's view does
// at once. The loads, the navigation policy, the downloads, the page's dialogs and permissions and
// the scripts are objects of their own (gtk_web_view_loads.h, gtk_web_view_policy.h,
// gtk_web_view_downloads.h, gtk_web_view_page_requests.h, gtk_web_view_scripts.h).
#include "linux/gtk_web_view.h"

namespace orvanta::gtk {
namespace {

GdkRGBA toRgba(const Colour& colour)
{
    return GdkRGBA {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha};
}

// The engine's view with its settings and its own content manager, held for the adapter's whole
// life: the window's container takes a reference of its own, whatever order the two are torn
// down in.
WebKitWebView* makeView(WebKitWebContext* context, const WebViewConfig& config)
{
    WebKitSettings* settings = webkit_settings_new();
    const std::string engineAgent = webkit_settings_get_user_agent(settings);
    webkit_settings_set_user_agent(settings, (engineAgent + " " + config.userAgentSuffix).c_str());
    webkit_settings_set_enable_fullscreen(settings, config.elementFullScreen);
    webkit_settings_set_enable_javascript(settings, config.javaScript);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, config.backForwardGestures);
    webkit_settings_set_enable_developer_extras(settings, config.inspectable);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                              "user-content-manager", content, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    g_object_ref_sink(view);

    const GdkRGBA background = toRgba(config.underPageColour);
    webkit_web_view_set_background_color(view, &background);
    return view;
}

} // namespace

GtkWebView::GtkWebView(WebKitWebContext* context, const WebViewConfig& config)
    : view_(makeView(context, config))
    , loads_(view_, delegate_)
    , scripts_(view_, config)
    , policy_(view_, delegate_)
    , downloads_(context, view_, delegate_)
    , pageRequests_(view_, loads_, delegate_, config.mockCaptureDevices)
{
}

// The concerns go after this, each letting its signals go and its own references with them.
GtkWebView::~GtkWebView()
{
    g_object_unref(view_);
}

void GtkWebView::loadHtml(const std::string& html)
{
    webkit_web_view_load_html(view_, html.c_str(), nullptr);
}

void GtkWebView::setBackForwardGestures(bool on)
{
    webkit_settings_set_enable_back_forward_navigation_gestures(webkit_web_view_get_settings(view_), on);
}

// Spelling is the context's, which serves this one view. The engine loads each dictionary that
// enchant has and passes over the rest, so a language without an installed dictionary costs nothing.
void GtkWebView::setSpellCheckingLanguages(const std::vector<std::string>& languages)
{
    WebKitWebContext* context = webkit_web_view_get_context(view_);
    webkit_web_context_set_spell_checking_enabled(context, !languages.empty());
    if (languages.empty()) return;
    std::vector<const gchar*> names;
    for (const auto& language : languages) names.push_back(language.c_str());
    names.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context, names.data());
}

void GtkWebView::reload()
{
    webkit_web_view_reload(view_);
}

void GtkWebView::endContentProcess()
{
    webkit_web_view_terminate_web_process(view_);
}

void GtkWebView::goBack()
{
    if (webkit_web_view_can_go_back(view_)) webkit_web_view_go_back(view_);
}

void GtkWebView::goForward()
{
    if (webkit_web_view_can_go_forward(view_)) webkit_web_view_go_forward(view_);
}

// The engine's zoom level scales the whole page, not the text alone, as long as the settings'
// zoom-text-only stays off (its default).
double GtkWebView::zoomLevel() const
{
    return webkit_web_view_get_zoom_level(view_);
}

void GtkWebView::setZoomLevel(double level)
{
    webkit_web_view_set_zoom_level(view_, level);
}

std::string GtkWebView::currentUrl() const
{
    const char* uri = webkit_web_view_get_uri(view_);
    return uri != nullptr ? uri : "";
}

bool GtkWebView::isLoading() const
{
    return webkit_web_view_is_loading(view_);
}

} // namespace orvanta::gtk
