#pragma once

#include "linux/signal_connections.h"
#include "ports/web_view.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace orvanta::gtk {

// Scripts run in the page, and the relay of the messages pages post to the application's
// channel, each handed to the message handler with the host of the frame that sent it.
class GtkWebViewScripts final {
public:
    // Installs the relay when `config` names a channel.
    GtkWebViewScripts(WebKitWebView* view, const WebViewConfig& config);
    GtkWebViewScripts(const GtkWebViewScripts&) = delete;
    GtkWebViewScripts& operator=(const GtkWebViewScripts&) = delete;

    void evaluate(const std::string& script, ScriptCompletion completion);
    void callAsync(const std::string& body, const nlohmann::json& arguments, ScriptCompletion completion);

private:
    void received(WebKitJavascriptResult* result);

    WebKitWebView* view_;
    std::shared_ptr<ScriptMessageHandler> messageHandler_;
    SignalConnections contentSignals_;
};

} // namespace orvanta::gtk
