#pragma once

#include "linux/signal_connections.h"
#include "ports/web_view.h"
#include "window/navigation_hints.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

namespace orvanta::gtk {

// Which navigations and responses the page may go ahead with, asked of the delegate and applied;
// a page's request for a new window, which never gets one; and the hints that tell which frame a
// navigation is for.
class GtkWebViewPolicy final {
public:
    // `delegate` is the web view's, which outlives this.
    GtkWebViewPolicy(WebKitWebView* view, const std::weak_ptr<WebViewDelegate>& delegate);
    GtkWebViewPolicy(const GtkWebViewPolicy&) = delete;
    GtkWebViewPolicy& operator=(const GtkWebViewPolicy&) = delete;

private:
    // The delegate's answer; none leaves the decision to the engine, as without a delegate.
    std::optional<PolicyAnswer> decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void newWindowRequested(WebKitNavigationAction* action);
    void noteHint(WebKitJavascriptResult* result);

    const std::weak_ptr<WebViewDelegate>& delegate_;
    // Which frame the next links and forms navigate, as the pages announced them.
    NavigationHints navigationHints_;
    SignalConnections viewSignals_;
    SignalConnections contentSignals_;
};

} // namespace orvanta::gtk
