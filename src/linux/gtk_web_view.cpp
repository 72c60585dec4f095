// The WebKitGTK web view behind the core's WebView: building it, loading, and the load's events.
// Scripts and messages, navigation decisions, downloads and the page's dialogs and permissions
// each have a file of their own (gtk_web_view_scripts.cpp, gtk_web_view_policy.cpp,
// gtk_web_view_downloads.cpp, gtk_web_view_dialogs.cpp).
#include "linux/gtk_web_view.h"

#include <chrono>

namespace orvanta::gtk {
namespace {

// A stop asked for before the engine has begun the load is tried again this often, and this many
// times: five seconds in all, long enough for a web process that is slow to start on a busy
// machine, while a load the navigation policy refused (one that never begins) is given up on.
constexpr std::chrono::milliseconds stopRetryInterval {20};
constexpr int stopRetries = 250;

GdkRGBA toRgba(const Colour& colour)
{
    return GdkRGBA {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha};
}

NavigationError translate(const GError* error, bool timedOut)
{
    NavigationError out;
    if (timedOut) {
        out.kind = NavigationError::Kind::TimedOut;
        out.domain = "WebKitNetworkError";
        out.code = WEBKIT_NETWORK_ERROR_FAILED;
        return out;
    }
    if (error == nullptr) return out;
    out.domain = g_quark_to_string(error->domain);
    out.code = error->code;
    out.message = error->message != nullptr ? error->message : "";
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        out.kind = NavigationError::Kind::Cancelled;
    } else if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                               WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        out.kind = NavigationError::Kind::Interrupted;
    }
    return out;
}

} // namespace

GtkWebView::GtkWebView(WebKitWebContext* context, const WebViewConfig& config)
    : messageHandler_(config.messageHandler)
    , context_(WEBKIT_WEB_CONTEXT(g_object_ref(context)))
{
    g_signal_connect(context_, "download-started", G_CALLBACK(onDownloadStarted), this);
    content_ = webkit_user_content_manager_new();
    installMessageBridge(config);
    installNavigationHints();

    WebKitSettings* settings = webkit_settings_new();
    const std::string engineAgent = webkit_settings_get_user_agent(settings);
    webkit_settings_set_user_agent(settings, (engineAgent + " " + config.userAgentSuffix).c_str());
    webkit_settings_set_enable_fullscreen(settings, config.elementFullScreen);
    webkit_settings_set_enable_javascript(settings, config.javaScript);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, config.backForwardGestures);
    webkit_settings_set_enable_developer_extras(settings, config.inspectable);

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                         "user-content-manager", content_, nullptr));
    g_object_unref(settings);
    // The window's container takes its own reference; this one keeps the view for the adapter's
    // whole life, whatever order the two are torn down in.
    g_object_ref_sink(view_);

    const GdkRGBA background = toRgba(config.underPageColour);
    webkit_web_view_set_background_color(view_, &background);

    g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
    installPageRequests(config.mockCaptureDevices);
}

// Spelling is the context's, which serves this one view. The engine loads each dictionary that
// enchant has and passes over the rest, so a language without an installed dictionary costs nothing.
void GtkWebView::setSpellCheckingLanguages(const std::vector<std::string>& languages)
{
    webkit_web_context_set_spell_checking_enabled(context_, !languages.empty());
    if (languages.empty()) return;
    std::vector<const gchar*> names;
    for (const auto& language : languages) names.push_back(language.c_str());
    names.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context_, names.data());
}

GtkWebView::~GtkWebView()
{
    stopTimeout();
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    g_signal_handlers_disconnect_by_data(context_, this);
    for (const auto& [download, id] : downloads_) {
        g_signal_handlers_disconnect_by_data(download, this);
        g_object_unref(download);
    }
    g_object_unref(context_);
    g_object_unref(view_);
    g_object_unref(content_);
}

void GtkWebView::load(const LoadRequest& request)
{
    stopTimeout();
    timedOut_ = false;
    loadStarted_ = false;
    stopWaits_ = 0;
    webkit_web_view_load_uri(view_, request.url.c_str());
    // The engine has no time-out of its own for a request, so a load that has not committed in
    // time is stopped here and reported as timed out.
    if (request.timeout.count() > 0) {
        timeoutSource_ = g_timeout_add(static_cast<guint>(request.timeout.count()), onLoadTimeout, this);
    }
}

void GtkWebView::loadHtml(const std::string& html)
{
    webkit_web_view_load_html(view_, html.c_str(), nullptr);
}

void GtkWebView::setBackForwardGestures(bool on)
{
    webkit_settings_set_enable_back_forward_navigation_gestures(webkit_web_view_get_settings(view_), on);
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

void GtkWebView::stopTimeout()
{
    if (timeoutSource_ != 0) g_source_remove(timeoutSource_);
    timeoutSource_ = 0;
}

gboolean GtkWebView::onLoadTimeout(gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    self->timeoutSource_ = 0;
    self->timedOut_ = true;
    // While the web process is still starting, the engine has not begun the load, and a stop
    // then is lost: the load would go on and commit. The stop waits until the load has begun, for
    // a few seconds at most (a load the navigation policy refused never begins).
    if (!self->loadStarted_ && self->stopWaits_++ < stopRetries) {
        self->timeoutSource_ = g_timeout_add(static_cast<guint>(stopRetryInterval.count()), onLoadTimeout, self);
        return G_SOURCE_REMOVE;
    }
    webkit_web_view_stop_loading(self->view_);
    return G_SOURCE_REMOVE;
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

void GtkWebView::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    if (event == WEBKIT_LOAD_STARTED) self->loadStarted_ = true;
    if (event == WEBKIT_LOAD_COMMITTED) {
        self->stopTimeout();
        self->committedUri_ = self->currentUrl();
    }
    auto delegate = self->delegate_.lock();
    if (!delegate) return;
    switch (event) {
    case WEBKIT_LOAD_STARTED: delegate->didStartNavigation(); break;
    case WEBKIT_LOAD_REDIRECTED: delegate->didReceiveRedirect(); break;
    case WEBKIT_LOAD_COMMITTED: delegate->didCommitNavigation(); break;
    case WEBKIT_LOAD_FINISHED: delegate->didFinishNavigation(); break;
    }
}

gboolean GtkWebView::onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    self->stopTimeout();
    NavigationError translated = translate(error, self->timedOut_);
    translated.url = uri != nullptr ? uri : "";
    self->timedOut_ = false;
    // Before the commit nothing of the new page was shown yet.
    const bool provisional = event != WEBKIT_LOAD_COMMITTED;
    if (auto delegate = self->delegate_.lock()) delegate->didFailNavigation(provisional, translated);
    // The window shows a page of its own for failures, not the engine's.
    return TRUE;
}

void GtkWebView::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    // Ended on the application's own request: nothing to recover from.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    auto* self = static_cast<GtkWebView*>(data);
    if (auto delegate = self->delegate_.lock()) delegate->contentProcessDidTerminate();
}

} // namespace orvanta::gtk
