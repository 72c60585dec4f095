#include "linux/gtk_web_view_loads.h"

#include "linux/guarded_callback.h"

#include <chrono>

namespace orvanta::gtk {
namespace {

// A stop asked for before the engine has begun the load is tried again this often, and this many
// times: five seconds in all, long enough for a web process that is slow to start on a busy
// machine, while a load the navigation policy refused (one that never begins) is given up on.
constexpr std::chrono::milliseconds stopRetryInterval {20};
constexpr int stopRetries = 250;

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

GtkWebViewLoads::GtkWebViewLoads(WebKitWebView* view, const std::weak_ptr<WebViewDelegate>& delegate)
    : view_(view)
    , delegate_(delegate)
    , signals_(view)
{
    signals_.connect(
        "load-changed",
        +[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
            guarded("load-changed", [&] { static_cast<GtkWebViewLoads*>(self)->changed(event); });
        },
        this);
    // The window shows a page of its own for failures, not the engine's: the signal is always
    // taken.
    signals_.connect(
        "load-failed",
        +[](WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self) -> gboolean {
            guarded("load-failed", [&] { static_cast<GtkWebViewLoads*>(self)->failed(event, uri, error); });
            return TRUE;
        },
        this);
    signals_.connect(
        "web-process-terminated",
        +[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
            guarded("web-process-terminated", [&] { static_cast<GtkWebViewLoads*>(self)->processTerminated(reason); });
        },
        this);
}

GtkWebViewLoads::~GtkWebViewLoads()
{
    stopTimeout();
}

void GtkWebViewLoads::load(const LoadRequest& request)
{
    stopTimeout();
    timedOut_ = false;
    loadStarted_ = false;
    stopWaits_ = 0;
    webkit_web_view_load_uri(view_, request.url.c_str());
    // The engine has no time-out of its own for a request, so a load that has not committed in
    // time is stopped here and reported as timed out.
    if (request.timeout.count() > 0) {
        armTimeout(static_cast<guint>(request.timeout.count()));
    }
}

void GtkWebViewLoads::armTimeout(guint milliseconds)
{
    timeoutSource_ = g_timeout_add(
        milliseconds,
        +[](gpointer self) -> gboolean {
            static_cast<GtkWebViewLoads*>(self)->timeoutFired();
            return G_SOURCE_REMOVE;
        },
        this);
}

void GtkWebViewLoads::stopTimeout()
{
    if (timeoutSource_ != 0) g_source_remove(timeoutSource_);
    timeoutSource_ = 0;
}

void GtkWebViewLoads::timeoutFired()
{
    timeoutSource_ = 0;
    timedOut_ = true;
    // While the web process is still starting, the engine has not begun the load, and a stop
    // then is lost: the load would go on and commit. The stop waits until the load has begun, for
    // a few seconds at most (a load the navigation policy refused never begins).
    if (!loadStarted_ && stopWaits_++ < stopRetries) {
        armTimeout(static_cast<guint>(stopRetryInterval.count()));
        return;
    }
    webkit_web_view_stop_loading(view_);
}

void GtkWebViewLoads::changed(WebKitLoadEvent event)
{
    if (event == WEBKIT_LOAD_STARTED) loadStarted_ = true;
    if (event == WEBKIT_LOAD_COMMITTED) {
        stopTimeout();
        const char* uri = webkit_web_view_get_uri(view_);
        committedUri_ = uri != nullptr ? uri : "";
    }
    auto delegate = delegate_.lock();
    if (!delegate) return;
    switch (event) {
    case WEBKIT_LOAD_STARTED: delegate->didStartNavigation(); break;
    case WEBKIT_LOAD_REDIRECTED: delegate->didReceiveRedirect(); break;
    case WEBKIT_LOAD_COMMITTED: delegate->didCommitNavigation(); break;
    case WEBKIT_LOAD_FINISHED: delegate->didFinishNavigation(); break;
    }
}

void GtkWebViewLoads::failed(WebKitLoadEvent event, const gchar* uri, const GError* error)
{
    stopTimeout();
    NavigationError translated = translate(error, timedOut_);
    translated.url = uri != nullptr ? uri : "";
    timedOut_ = false;
    // Before the commit nothing of the new page was shown yet.
    const bool provisional = event != WEBKIT_LOAD_COMMITTED;
    if (auto delegate = delegate_.lock()) delegate->didFailNavigation(provisional, translated);
}

void GtkWebViewLoads::processTerminated(WebKitWebProcessTerminationReason reason)
{
    // Ended on the application's own request: nothing to recover from.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    if (auto delegate = delegate_.lock()) delegate->contentProcessDidTerminate();
}

} // namespace orvanta::gtk
