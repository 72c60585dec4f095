#include "linux/gtk_web_view_downloads.h"

#include "linux/guarded_callback.h"

#include <libsoup/soup.h>

namespace orvanta::gtk {
namespace {

// A download waiting for its destination, until the delegate answers. The download waits as long
// and is kept alive until then; an answer dropped unanswered cancels it, so that it never waits
// for ever.
class PendingDestination {
public:
    explicit PendingDestination(WebKitDownload* download)
        : download_(WEBKIT_DOWNLOAD(g_object_ref(download)))
    {
    }
    ~PendingDestination()
    {
        answer(std::nullopt, false);
        g_object_unref(download_);
    }
    PendingDestination(const PendingDestination&) = delete;
    PendingDestination& operator=(const PendingDestination&) = delete;

    void answer(const std::optional<std::filesystem::path>& file, bool replace)
    {
        if (answered_) return;
        answered_ = true;
        if (file) {
            webkit_download_set_allow_overwrite(download_, replace);
            webkit_download_set_destination(download_, file->c_str());
        } else {
            webkit_download_cancel(download_);
        }
    }

private:
    WebKitDownload* download_;
    bool answered_ = false;
};

DownloadLength lengthOf(WebKitDownload* download)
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

} // namespace

GtkWebViewDownloads::Tracked::Tracked(WebKitDownload* download, DownloadId id)
    : id(id)
    , signals(download)
{
}

GtkWebViewDownloads::GtkWebViewDownloads(WebKitWebContext* context, WebKitWebView* view,
                                         const std::weak_ptr<WebViewDelegate>& delegate)
    : view_(view)
    , delegate_(delegate)
    , contextSignals_(context)
{
    contextSignals_.connect(
        "download-started",
        +[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
            auto* self = static_cast<GtkWebViewDownloads*>(data);
            guarded("download-started", [&] {
                if (webkit_download_get_web_view(download) == self->view_) self->track(download);
            });
        },
        this);
}

DownloadId GtkWebViewDownloads::download(const std::string& url)
{
    WebKitDownload* started = webkit_web_view_download_uri(view_, url.c_str());
    if (started == nullptr) return 0;
    // Known from here on, so that the caller can note it before the engine asks anything.
    const DownloadId id = track(started);
    g_object_unref(started);
    return id;
}

DownloadId GtkWebViewDownloads::track(WebKitDownload* download)
{
    if (const auto known = downloads_.find(download); known != downloads_.end()) return known->second.id;
    const DownloadId id = nextDownloadId_++;
    SignalConnections& signals = downloads_.try_emplace(download, download, id).first->second.signals;
    // Answered now or after a dialog, by the delegate.
    signals.connect(
        "decide-destination",
        +[](WebKitDownload* download, gchar* suggested, gpointer self) -> gboolean {
            return guarded("decide-destination", FALSE, [&] {
                return static_cast<GtkWebViewDownloads*>(self)->decideDestination(download, suggested) ? TRUE : FALSE;
            });
        },
        this);
    signals.connect(
        "created-destination",
        +[](WebKitDownload* download, gchar*, gpointer self) {
            guarded("created-destination",
                    [&] { static_cast<GtkWebViewDownloads*>(self)->createdDestination(download); });
        },
        this);
    signals.connect(
        "failed",
        +[](WebKitDownload* download, GError* error, gpointer self) {
            guarded("download failed", [&] { static_cast<GtkWebViewDownloads*>(self)->failed(download, error); });
        },
        this);
    signals.connect(
        "finished",
        +[](WebKitDownload* download, gpointer self) {
            guarded("download finished", [&] { static_cast<GtkWebViewDownloads*>(self)->finished(download); });
        },
        this);
    return id;
}

// Taken whenever the download is this view's and someone is there to answer; the engine's own
// answer otherwise.
bool GtkWebViewDownloads::decideDestination(WebKitDownload* download, const gchar* suggested)
{
    auto delegate = delegate_.lock();
    const auto found = downloads_.find(download);
    if (!delegate || found == downloads_.end()) return false;
    auto pending = std::make_shared<PendingDestination>(download);
    delegate->downloadNeedsDestination(
        found->second.id, suggested != nullptr ? suggested : "",
        [pending](std::optional<std::filesystem::path> file, bool replace) { pending->answer(file, replace); });
    return true;
}

void GtkWebViewDownloads::createdDestination(WebKitDownload* download)
{
    const auto found = downloads_.find(download);
    if (found == downloads_.end()) return;
    if (auto delegate = delegate_.lock()) delegate->downloadCreatedDestination(found->second.id);
}

void GtkWebViewDownloads::failed(WebKitDownload* download, const GError* error)
{
    const auto found = downloads_.find(download);
    if (found == downloads_.end()) return;
    found->second.failed = true;
    if (auto delegate = delegate_.lock()) {
        delegate->downloadFailed(found->second.id, error != nullptr && error->message != nullptr ? error->message : "");
    }
}

// Also follows a failure; then only the bookkeeping ends.
void GtkWebViewDownloads::finished(WebKitDownload* download)
{
    const auto found = downloads_.find(download);
    if (found == downloads_.end()) return;
    const DownloadId id = found->second.id;
    const bool failed = found->second.failed;
    const DownloadLength length = lengthOf(download);
    // Lets the download's signals go, and this one's reference to it.
    downloads_.erase(found);
    if (failed) return;
    if (auto delegate = delegate_.lock()) delegate->downloadFinished(id, length);
}

} // namespace orvanta::gtk
