#pragma once

#include "linux/signal_connections.h"
#include "ports/web_view.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace orvanta::gtk {

// The web view's loads: each one started, its time limit, and the engine's events of it
// (start, redirect, commit, finish, failure, the web process's end) passed on to the delegate.
class GtkWebViewLoads final {
public:
    // `delegate` is the web view's, which outlives this.
    GtkWebViewLoads(WebKitWebView* view, const std::weak_ptr<WebViewDelegate>& delegate);
    ~GtkWebViewLoads();
    GtkWebViewLoads(const GtkWebViewLoads&) = delete;
    GtkWebViewLoads& operator=(const GtkWebViewLoads&) = delete;

    void load(const LoadRequest& request);
    // The address of the document the main frame shows, from its commit on; the engine's own
    // address already names the next document while that one is still loading.
    const std::string& committedUri() const { return committedUri_; }

private:
    void changed(WebKitLoadEvent event);
    void failed(WebKitLoadEvent event, const gchar* uri, const GError* error);
    void processTerminated(WebKitWebProcessTerminationReason reason);
    // The time limit, or the wait for a stop, ends after `milliseconds`.
    void armTimeout(guint milliseconds);
    void timeoutFired();
    void stopTimeout();

    WebKitWebView* view_;
    const std::weak_ptr<WebViewDelegate>& delegate_;
    SignalConnections signals_;
    std::string committedUri_;
    guint timeoutSource_ = 0;
    bool timedOut_ = false;
    // Whether the engine has begun the load asked for last: a stop before that is lost.
    bool loadStarted_ = false;
    int stopWaits_ = 0;
};

} // namespace orvanta::gtk
