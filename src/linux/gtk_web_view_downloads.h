#pragma once

#include "linux/signal_connections.h"
#include "ports/web_view.h"

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

namespace orvanta::gtk {

// The web view's downloads, each known by the identity the core knows it by, with the engine's
// questions and events of each passed on to the delegate.
class GtkWebViewDownloads final {
public:
    // The context reports the downloads of every view it serves; this one's are those of `view`.
    // `delegate` is the web view's, which outlives this.
    GtkWebViewDownloads(WebKitWebContext* context, WebKitWebView* view, const std::weak_ptr<WebViewDelegate>& delegate);
    GtkWebViewDownloads(const GtkWebViewDownloads&) = delete;
    GtkWebViewDownloads& operator=(const GtkWebViewDownloads&) = delete;

    DownloadId download(const std::string& url);

private:
    // One download in flight, from the moment it is known until it finished or failed.
    struct Tracked {
        Tracked(WebKitDownload* download, DownloadId id);
        DownloadId id;
        bool failed = false;
        SignalConnections signals;
    };

    DownloadId track(WebKitDownload* download);
    bool decideDestination(WebKitDownload* download, const gchar* suggested);
    void createdDestination(WebKitDownload* download);
    void failed(WebKitDownload* download, const GError* error);
    void finished(WebKitDownload* download);

    WebKitWebView* view_;
    const std::weak_ptr<WebViewDelegate>& delegate_;
    SignalConnections contextSignals_;
    std::map<WebKitDownload*, Tracked> downloads_;
    DownloadId nextDownloadId_ = 1;
};

} // namespace orvanta::gtk
