#include "linux/gtk_web_view.h"

#include "linux/page_bridge_scripts.h"

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

namespace orvanta::gtk {
namespace {

GdkRGBA toRgba(const Colour& colour)
{
    return GdkRGBA{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha};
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
    } else if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        out.kind = NavigationError::Kind::Interrupted;
    }
    return out;
}

// A script's value as JSON; what JSON cannot hold (undefined, functions) reads as null.
ScriptResult toResult(JSCValue* value, GError* error)
{
    ScriptResult result;
    if (error != nullptr) {
        result.error = error->message != nullptr ? error->message : "script failed";
        g_error_free(error);
        return result;
    }
    result.ok = true;
    if (value == nullptr) return result;
    if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
        gchar* json = jsc_value_to_json(value, 0);
        if (json != nullptr) {
            auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
            if (!parsed.is_discarded()) result.value = std::move(parsed);
            g_free(json);
        }
    }
    g_object_unref(value);
    return result;
}

// The arguments of an async function call: strings, Booleans and numbers.
GVariant* toArguments(const nlohmann::json& arguments)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    if (arguments.is_object()) {
        for (const auto& [name, value] : arguments.items()) {
            GVariant* item = nullptr;
            if (value.is_string()) item = g_variant_new_string(value.get_ref<const std::string&>().c_str());
            else if (value.is_boolean()) item = g_variant_new_boolean(value.get<bool>());
            else if (value.is_number_integer()) item = g_variant_new_int64(value.get<gint64>());
            else if (value.is_number()) item = g_variant_new_double(value.get<double>());
            if (item != nullptr) g_variant_builder_add(&builder, "{sv}", name.c_str(), item);
        }
    }
    return g_variant_builder_end(&builder);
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
    // WebKitGTK backs the back/forward swipe with a full-size bitmap of every page left behind,
    // kept in this process (measured: about 1 MB more for every opening, up to hundreds of MB).
    // The swipe is not worth that here; history stays on the keys and menus.
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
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

void GtkWebView::installMessageBridge(const WebViewConfig& config)
{
    if (config.messageChannel.empty()) return;
    const std::string& channel = config.messageChannel;
    webkit_user_content_manager_register_script_message_handler_in_world(content_, channel.c_str(), PageBridge::worldName);
    const std::string signal = "script-message-received::" + channel;
    g_signal_connect(content_, signal.c_str(), G_CALLBACK(onScriptMessage), this);

    const std::string relay = PageBridge::relayScript(channel);
    const std::string shim = PageBridge::shimScript(channel);
    WebKitUserScript* relayScript =
        webkit_user_script_new_for_world(relay.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, PageBridge::worldName, nullptr, nullptr);
    WebKitUserScript* shimScript = webkit_user_script_new(shim.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, relayScript);
    webkit_user_content_manager_add_script(content_, shimScript);
    webkit_user_script_unref(relayScript);
    webkit_user_script_unref(shimScript);
}

void GtkWebView::installNavigationHints()
{
    // Registered in the application's world only, so that no page can announce a navigation.
    webkit_user_content_manager_register_script_message_handler_in_world(content_, PageBridge::navigationHandler,
                                                                         PageBridge::worldName);
    const std::string signal = std::string("script-message-received::") + PageBridge::navigationHandler;
    g_signal_connect(content_, signal.c_str(), G_CALLBACK(onNavigationHint), this);
    const std::string script = PageBridge::navigationHintScript();
    WebKitUserScript* hints = webkit_user_script_new_for_world(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                               PageBridge::worldName, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, hints);
    webkit_user_script_unref(hints);
}

void GtkWebView::load(const LoadRequest& request)
{
    stopTimeout();
    timedOut_ = false;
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

void GtkWebView::reload()
{
    webkit_web_view_reload(view_);
}

DownloadId GtkWebView::download(const std::string& url)
{
    WebKitDownload* started = webkit_web_view_download_uri(view_, url.c_str());
    if (started == nullptr) return 0;
    // Known from here on, so that the caller can note it before the engine asks anything.
    const DownloadId id = track(started);
    g_object_unref(started);
    return id;
}

void GtkWebView::onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    if (webkit_download_get_web_view(download) != self->view_) return;
    self->track(download);
}

DownloadId GtkWebView::track(WebKitDownload* download)
{
    if (const auto known = downloads_.find(download); known != downloads_.end()) return known->second;
    const DownloadId id = nextDownloadId_++;
    downloads_[WEBKIT_DOWNLOAD(g_object_ref(download))] = id;
    auto* self = this;
    g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), self);
    g_signal_connect(download, "created-destination", G_CALLBACK(onCreatedDestination), self);
    g_signal_connect(download, "failed", G_CALLBACK(onDownloadFailed), self);
    g_signal_connect(download, "finished", G_CALLBACK(onDownloadFinished), self);
    return id;
}

gboolean GtkWebView::onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    auto delegate = self->delegate_.lock();
    const auto found = self->downloads_.find(download);
    if (!delegate || found == self->downloads_.end()) return FALSE;
    // Answered now or after a dialog; the download waits and is kept alive until then.
    g_object_ref(download);
    delegate->downloadNeedsDestination(found->second, suggested != nullptr ? suggested : "",
                                       [download](std::optional<std::filesystem::path> file, bool replace) {
                                           if (file) {
                                               webkit_download_set_allow_overwrite(download, replace);
                                               webkit_download_set_destination(download, file->c_str());
                                           } else {
                                               webkit_download_cancel(download);
                                           }
                                           g_object_unref(download);
                                       });
    return TRUE;
}

void GtkWebView::onCreatedDestination(WebKitDownload* download, gchar*, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    const auto found = self->downloads_.find(download);
    if (found == self->downloads_.end()) return;
    if (auto delegate = self->delegate_.lock()) delegate->downloadCreatedDestination(found->second);
}

void GtkWebView::onDownloadFailed(WebKitDownload* download, GError* error, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    const auto found = self->downloads_.find(download);
    if (found == self->downloads_.end()) return;
    self->failedDownloads_.insert(download);
    if (auto delegate = self->delegate_.lock()) {
        delegate->downloadFailed(found->second, error != nullptr && error->message != nullptr ? error->message : "");
    }
}

// Also follows a failure; then only the bookkeeping ends.
void GtkWebView::onDownloadFinished(WebKitDownload* download, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    const auto found = self->downloads_.find(download);
    if (found == self->downloads_.end()) return;
    const DownloadId id = found->second;
    const bool failed = self->failedDownloads_.erase(download) != 0;
    self->downloads_.erase(found);
    g_signal_handlers_disconnect_by_data(download, self);
    g_object_unref(download);
    if (failed) return;
    if (auto delegate = self->delegate_.lock()) delegate->downloadFinished(id, lengthOf(download));
}

DownloadLength GtkWebView::lengthOf(WebKitDownload* download)
{
    DownloadLength length;
    length.received = webkit_download_get_received_data_length(download);
    WebKitURIResponse* response = webkit_download_get_response(download);
    if (response == nullptr) return length;
    const guint64 announced = webkit_uri_response_get_content_length(response);
    // An encoded body's announced length is that of the encoded bytes, not of what was written.
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* encoding = headers != nullptr ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
    if (announced != 0 && (encoding == nullptr || g_ascii_strcasecmp(encoding, "identity") == 0)) {
        length.announced = announced;
    }
    return length;
}

namespace {

std::optional<std::string> requestUri(WebKitURIRequest* request)
{
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri == nullptr || uri[0] == '\0') return std::nullopt;
    return std::string(uri);
}

NavigationAction translateAction(WebKitNavigationAction* action, bool newWindow, NavigationHints& hints)
{
    NavigationAction out;
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    out.url = requestUri(request);
    const char* method = request != nullptr ? webkit_uri_request_get_http_method(request) : nullptr;
    out.method = method != nullptr ? method : "GET";
    // The engine does not say which frame a navigation is for. A link or form has announced it
    // by now; anything else, such as a script setting an address, stays unknown and the response
    // completes the decision.
    if (newWindow) {
        out.target = FrameTarget::NewWindow;
    } else {
        out.target = out.url ? hints.take(*out.url, out.method, NavigationHints::Clock::now()) : FrameTarget::Unknown;
    }
    return out;
}

NavigationResponse translateResponse(WebKitResponsePolicyDecision* decision)
{
    NavigationResponse out;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const char* uri = webkit_uri_response_get_uri(response);
    out.url = uri != nullptr ? uri : "";
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    out.http = headers != nullptr;
    if (headers != nullptr) {
        if (const char* disposition = soup_message_headers_get_one(headers, "Content-Disposition")) {
            out.contentDisposition = std::string(disposition);
        }
    }
    out.canShowMimeType = webkit_response_policy_decision_is_mime_type_supported(decision);
    out.mainFrameMainResource = webkit_response_policy_decision_is_main_frame_main_resource(decision);
    return out;
}

void apply(WebKitPolicyDecision* decision, PolicyAnswer answer)
{
    switch (answer) {
    case PolicyAnswer::Allow: webkit_policy_decision_use(decision); break;
    case PolicyAnswer::Cancel: webkit_policy_decision_ignore(decision); break;
    case PolicyAnswer::Download: webkit_policy_decision_download(decision); break;
    }
}

} // namespace

gboolean GtkWebView::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    auto delegate = self->delegate_.lock();
    if (!delegate) return FALSE;
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        apply(decision, delegate->decidePolicy(translateAction(action, newWindow, self->navigationHints_)));
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        apply(decision, delegate->decidePolicy(translateResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision))));
        return TRUE;
    }
    return FALSE;
}

GtkWidget* GtkWebView::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    if (auto delegate = self->delegate_.lock()) {
        delegate->newWindowRequested(requestUri(webkit_navigation_action_get_request(action)));
    }
    // No second web view, ever.
    return nullptr;
}

// The completion travels with the call and never refers to the adapter, which may be gone when
// the engine answers.
void GtkWebView::evaluate(const std::string& script, ScriptCompletion completion)
{
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, onEvaluated,
                                        new ScriptCompletion(std::move(completion)));
}

void GtkWebView::callAsync(const std::string& body, const nlohmann::json& arguments, ScriptCompletion completion)
{
    webkit_web_view_call_async_javascript_function(view_, body.c_str(), -1, toArguments(arguments), nullptr, nullptr,
                                                   nullptr, onCalled, new ScriptCompletion(std::move(completion)));
}

void GtkWebView::onEvaluated(GObject* view, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<ScriptCompletion> completion(static_cast<ScriptCompletion*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    (*completion)(toResult(value, error));
}

void GtkWebView::onCalled(GObject* view, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<ScriptCompletion> completion(static_cast<ScriptCompletion*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    (*completion)(toResult(value, error));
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
    if (event == WEBKIT_LOAD_COMMITTED) self->stopTimeout();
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

void GtkWebView::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    if (auto delegate = self->delegate_.lock()) delegate->contentProcessDidTerminate();
}

void GtkWebView::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    if (!self->messageHandler_) return;
    JSCValue* envelope = webkit_javascript_result_get_js_value(result);
    if (envelope == nullptr || !jsc_value_is_object(envelope)) return;

    ScriptMessage message;
    JSCValue* host = jsc_value_object_get_property(envelope, "host");
    if (host != nullptr && jsc_value_is_string(host)) {
        gchar* text = jsc_value_to_string(host);
        message.frameHost = text;
        g_free(text);
    }
    if (host != nullptr) g_object_unref(host);

    JSCValue* body = jsc_value_object_get_property(envelope, "body");
    if (body != nullptr) {
        gchar* json = jsc_value_to_json(body, 0);
        if (json != nullptr) message.body = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
        if (message.body.is_discarded()) message.body = nullptr;
        g_free(json);
        g_object_unref(body);
    }
    self->messageHandler_->didReceiveScriptMessage(message);
}

void GtkWebView::onNavigationHint(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    gchar* json = value != nullptr ? jsc_value_to_json(value, 0) : nullptr;
    if (json == nullptr) return;
    const auto body = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    g_free(json);
    if (const auto hint = NavigationHint::read(body)) self->navigationHints_.note(*hint, NavigationHints::Clock::now());
}

} // namespace orvanta::gtk
