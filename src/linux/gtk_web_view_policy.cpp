/*
 * Puts the engine's policy questions to the delegate and carries the answers back. On a
 * decide-policy signal, decide turns the engine's decision into a navigation action or a response
 * for the delegate, and apply then carries out the answer on that same decision before the signal
 * returns. A script injected into the frames reports coming navigations to noteHint, which keeps
 * them in navigationHints_ until translateAction completes an action from them. A hint is
 * therefore of use only if it arrives before its decision. Requests for a new web view are passed
 * on to the delegate but get no view.
 */
#include "linux/gtk_web_view_policy.h"

#include "linux/guarded_callback.h"
#include "linux/page_bridge_scripts.h"

#include <libsoup/soup.h>

namespace orvanta::gtk {
namespace {

// A missing request, a missing address and an empty one all come out as nullopt, so callers have a
// single case to test.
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
    // Without a request, or with one that is not HTTP, there is no method to read, and GET stands
    // in.
    out.method = method != nullptr ? method : "GET";
    // The engine does not say which frame a navigation is for, nor whether a link asked for a
    // download. A link or form has announced both by now; anything else, such as a script
    // setting an address, stays unknown and the response completes the decision.
    out.target = newWindow ? FrameTarget::NewWindow : FrameTarget::Unknown;
    // The address, method and target are set before this call, which gets the action as filled so
    // far. The time comes from the same clock noteHint stamps hints with, so the two can be
    // compared.
    hints.complete(out, NavigationHints::Clock::now());
    return out;
}

NavigationResponse translateResponse(WebKitResponsePolicyDecision* decision)
{
    NavigationResponse out;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const char* uri = webkit_uri_response_get_uri(response);
    out.url = uri != nullptr ? uri : "";
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    // Only an HTTP response has headers: one from a file address, for example, gives false here
    // and skips the disposition.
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

// Settles the decision with exactly one engine call. A new PolicyAnswer value needs its own case
// here, or the decision would be left unsettled.
void apply(WebKitPolicyDecision* decision, PolicyAnswer answer)
{
    switch (answer) {
    case PolicyAnswer::Allow: webkit_policy_decision_use(decision); break;
    case PolicyAnswer::Cancel: webkit_policy_decision_ignore(decision); break;
    case PolicyAnswer::Download: webkit_policy_decision_download(decision); break;
    }
}

} // namespace

GtkWebViewPolicy::GtkWebViewPolicy(WebKitWebView* view, const std::weak_ptr<WebViewDelegate>& delegate)
    : delegate_(delegate)
    , viewSignals_(view)
    , contentSignals_(webkit_web_view_get_user_content_manager(view))
{
    viewSignals_.connect(
        "decide-policy",
        +[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self) -> gboolean {
            // A decision the delegate could not answer is refused.
            const auto answer = guarded("decide-policy", std::optional<PolicyAnswer>(PolicyAnswer::Cancel),
                                        [&] { return static_cast<GtkWebViewPolicy*>(self)->decide(decision, type); });
            // No answer means the delegate is gone or the decision's type is unknown; FALSE then
            // leaves the decision to the engine's default handling. This differs from Cancel,
            // which refuses the navigation.
            if (!answer) return FALSE;
            apply(decision, *answer);
            return TRUE;
        },
        this);
    viewSignals_.connect(
        "create",
        +[](WebKitWebView*, WebKitNavigationAction* action, gpointer self) -> GtkWidget* {
            guarded("create", [&] { static_cast<GtkWebViewPolicy*>(self)->newWindowRequested(action); });
            // No second web view, ever.
            return nullptr;
        },
        this);

    // Registered in the application's world only, so that no page can announce a navigation.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_register_script_message_handler_in_world(content, PageBridge::navigationHandler,
                                                                         PageBridge::worldName);
    // The handler's name is the signal's detail, so messages to handlers of other names do not end
    // up in noteHint.
    const std::string signal = std::string("script-message-received::") + PageBridge::navigationHandler;
    contentSignals_.connect(
        signal.c_str(),
        +[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
            guarded("navigation hint", [&] { static_cast<GtkWebViewPolicy*>(self)->noteHint(result); });
        },
        this);
    const std::string script = PageBridge::navigationHintScript();
    // Runs at document start, before the page's own scripts, and in subframes too, since links
    // there also navigate. The world must be the one the handler was registered in, or the script
    // could not reach it. The two null lists leave the addresses unrestricted.
    WebKitUserScript* hints = webkit_user_script_new_for_world(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                               PageBridge::worldName, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, hints);
    // The content manager holds its own reference by now, so this one is given up.
    webkit_user_script_unref(hints);
}

std::optional<PolicyAnswer> GtkWebViewPolicy::decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    auto delegate = delegate_.lock();
    if (!delegate) return std::nullopt;
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        // Both kinds of decision have the same engine class, so the cast holds for either and only
        // the type tells them apart.
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        return delegate->decidePolicy(translateAction(action, newWindow, navigationHints_));
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return delegate->decidePolicy(translateResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision)));
    }
    return std::nullopt;
}

void GtkWebViewPolicy::newWindowRequested(WebKitNavigationAction* action)
{
    if (auto delegate = delegate_.lock()) {
        delegate->newWindowRequested(requestUri(webkit_navigation_action_get_request(action)));
    }
}

void GtkWebViewPolicy::noteHint(WebKitJavascriptResult* result)
{
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // A value with no JSON form, such as undefined, gives null, and nothing is noted.
    gchar* json = value != nullptr ? jsc_value_to_json(value, 0) : nullptr;
    if (json == nullptr) return;
    // Malformed text yields a discarded value instead of an exception, so the release of the
    // engine's string below is always reached.
    const auto body = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    g_free(json);
    // Stamped with the time of arrival here, not with a time the script reports.
    if (const auto hint = NavigationHint::read(body)) navigationHints_.note(*hint, NavigationHints::Clock::now());
}

} // namespace orvanta::gtk
