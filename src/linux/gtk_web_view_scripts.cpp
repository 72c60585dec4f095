/*
 * Runs scripts in the web view and passes the messages that pages post to the message handler. A
 * call moves its completion to the heap and gives it to WebKit; the finishing callback takes it
 * back, turns the engine's value or error into a ScriptResult and calls it. Messages come the
 * other way: the constructor registers the channel and injects a relay and a shim into the pages,
 * and each envelope that arrives is unpacked into a ScriptMessage. The two paths share only the
 * view.
 */
#include "linux/gtk_web_view_scripts.h"

#include "linux/guarded_callback.h"
#include "linux/page_bridge_scripts.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orvanta::gtk {
namespace {

// The arguments of an async function call: strings, Booleans and numbers.
GVariant* toArguments(const nlohmann::json& arguments)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    if (arguments.is_object()) {
        for (const auto& [name, value] : arguments.items()) {
            GVariant* item = nullptr;
            if (value.is_string())
                item = g_variant_new_string(value.get_ref<const std::string&>().c_str());
            else if (value.is_boolean())
                item = g_variant_new_boolean(value.get<bool>());
            else if (value.is_number_integer())
                item = g_variant_new_int64(value.get<gint64>());
            else if (value.is_number())
                item = g_variant_new_double(value.get<double>());
            // Null, arrays and objects leave the item null, so their names are not passed to the
            // function at all. The builder takes over the item's floating reference.
            if (item != nullptr) g_variant_builder_add(&builder, "{sv}", name.c_str(), item);
        }
    }
    return g_variant_builder_end(&builder);
}

// A script's value as JSON; what JSON cannot hold (undefined, functions) reads as null.
ScriptResult toResult(JSCValue* value, GError* error)
{
    ScriptResult result;
    if (error != nullptr) {
        // The error belongs to this function, so its message is copied before it is freed.
        result.error = error->message != nullptr ? error->message : "script failed";
        g_error_free(error);
        return result;
    }
    result.ok = true;
    // A script that ran without giving a value still counts as a success.
    if (value == nullptr) return result;
    if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
        gchar* json = jsc_value_to_json(value, 0);
        if (json != nullptr) {
            auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
            // Text that does not parse leaves the value as it was, and the result stays ok.
            if (!parsed.is_discarded()) result.value = std::move(parsed);
            g_free(json);
        }
    }
    // The finish function handed over a reference of its own, which ends here.
    g_object_unref(value);
    return result;
}

// The engine's answer to a script, handed to the completion that travelled with the call.
template <JSCValue* (*finish)(WebKitWebView*, GAsyncResult*, GError**)>
void complete(GObject* view, GAsyncResult* result, gpointer data)
{
    // Takes back the heap copy made by evaluate or callAsync, so it is freed even when the
    // completion throws.
    std::unique_ptr<ScriptCompletion> completion(static_cast<ScriptCompletion*>(data));
    GError* error = nullptr;
    JSCValue* value = finish(WEBKIT_WEB_VIEW(view), result, &error);
    guarded("script completion", [&] { (*completion)(toResult(value, error)); });
}

} // namespace

GtkWebViewScripts::GtkWebViewScripts(WebKitWebView* view, const WebViewConfig& config)
    : view_(view)
    , messageHandler_(config.messageHandler)
    , contentSignals_(webkit_web_view_get_user_content_manager(view))
{
    // Without a channel nothing is injected or connected, while evaluate and callAsync still work.
    if (config.messageChannel.empty()) return;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const std::string& channel = config.messageChannel;
    // Registered for the bridge's world only, so the page's own scripts do not see this handler
    // and need the shim.
    webkit_user_content_manager_register_script_message_handler_in_world(content, channel.c_str(),
                                                                         PageBridge::worldName);
    // The detail after the colons limits the signal to messages of this channel.
    const std::string signal = "script-message-received::" + channel;
    contentSignals_.connect(
        signal.c_str(),
        +[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
            guarded("script message", [&] { static_cast<GtkWebViewScripts*>(self)->received(result); });
        },
        this);

    const std::string relay = PageBridge::relayScript(channel, config.messageLimit);
    const std::string shim = PageBridge::shimScript(channel);
    // The relay runs in the bridge's world, the shim in the page's own. Both enter every frame at
    // document start, before the page's scripts run.
    WebKitUserScript* relayScript = webkit_user_script_new_for_world(
        relay.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        PageBridge::worldName, nullptr, nullptr);
    WebKitUserScript* shimScript =
        webkit_user_script_new(shim.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, relayScript);
    webkit_user_content_manager_add_script(content, shimScript);
    // The content manager holds its own references, so the ones from creation are dropped.
    webkit_user_script_unref(relayScript);
    webkit_user_script_unref(shimScript);
}

// The completion travels with the call and never refers to this object, which may be gone when
// the engine answers.
void GtkWebViewScripts::evaluate(const std::string& script, ScriptCompletion completion)
{
    // A length of -1 means the text ends at its first NUL, and the null world name means the
    // page's own world.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        complete<webkit_web_view_evaluate_javascript_finish>,
                                        new ScriptCompletion(std::move(completion)));
}

void GtkWebViewScripts::callAsync(const std::string& body, const nlohmann::json& arguments, ScriptCompletion completion)
{
    // The text is a function's body with the arguments as its named parameters; if it returns a
    // promise, the completion waits for that to settle.
    webkit_web_view_call_async_javascript_function(
        view_, body.c_str(), -1, toArguments(arguments), nullptr, nullptr, nullptr,
        complete<webkit_web_view_call_async_javascript_function_finish>, new ScriptCompletion(std::move(completion)));
}

void GtkWebViewScripts::received(WebKitJavascriptResult* result)
{
    if (!messageHandler_) return;
    JSCValue* envelope = webkit_javascript_result_get_js_value(result);
    // The envelope is borrowed from the result and is not released here, unlike the properties
    // read from it below, which each carry a reference.
    if (envelope == nullptr || !jsc_value_is_object(envelope)) return;

    ScriptMessage message;
    JSCValue* host = jsc_value_object_get_property(envelope, "host");
    if (host != nullptr && jsc_value_is_string(host)) {
        gchar* text = jsc_value_to_string(host);
        message.frameHost = text;
        g_free(text);
    }
    if (host != nullptr) g_object_unref(host);

    JSCValue* size = jsc_value_object_get_property(envelope, "size");
    if (size != nullptr && jsc_value_is_number(size)) {
        const double length = jsc_value_to_double(size);
        // Zero, negative numbers and NaN fail the test and leave the size untouched. The cap keeps
        // infinity and huge values out of the conversion, which is undefined outside the target's
        // range; 42.9 becomes 42.
        if (length > 0) message.size = static_cast<std::size_t>(std::min(length, 1e15));
    }
    if (size != nullptr) g_object_unref(size);

    // The relay hands over the body as its JSON text, and only when it is within the limit.
    JSCValue* body = jsc_value_object_get_property(envelope, "body");
    if (body != nullptr && jsc_value_is_string(body)) {
        gchar* json = jsc_value_to_string(body);
        if (json != nullptr) message.body = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
        // A discarded parse result is no usable JSON value, so the handler gets null instead.
        if (message.body.is_discarded()) message.body = nullptr;
        g_free(json);
    }
    if (body != nullptr) g_object_unref(body);
    // Reached even when the host, size or body is missing or of the wrong type; that field then
    // keeps its default.
    messageHandler_->didReceiveScriptMessage(message);
}

} // namespace orvanta::gtk
