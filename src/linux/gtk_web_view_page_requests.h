#pragma once

#include "linux/signal_connections.h"
#include "ports/web_view.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace orvanta::gtk {

class GtkWebViewLoads;

// The page's script dialogs, its upload fields' file choosers and its permission requests: each
// passed on to the delegate with a reply that answers the engine exactly once. A reply dropped
// unanswered answers as the user's cancel would, so the page never waits for ever.
class GtkWebViewPageRequests final {
public:
    // `loads` tells which document asks; it and `delegate` are the web view's, which outlives
    // this. `mockCaptureDevices`: the engine's stand-in microphone and camera.
    GtkWebViewPageRequests(WebKitWebView* view, const GtkWebViewLoads& loads,
                           const std::weak_ptr<WebViewDelegate>& delegate, bool mockCaptureDevices);
    GtkWebViewPageRequests(const GtkWebViewPageRequests&) = delete;
    GtkWebViewPageRequests& operator=(const GtkWebViewPageRequests&) = delete;

private:
    void scriptDialog(WebKitScriptDialog* dialog);
    void fileChooser(WebKitFileChooserRequest* request);
    // Whether the delegate took the request; the engine answers one it did not.
    bool permission(WebKitPermissionRequest* request);

    const GtkWebViewLoads& loads_;
    const std::weak_ptr<WebViewDelegate>& delegate_;
    SignalConnections signals_;
};

} // namespace orvanta::gtk
