// Downloads of the web view: each known by the identity the core knows it by.
#include "linux/gtk_web_view.h"

#include <libsoup/soup.h>

namespace orvanta::gtk {

// Returns 0 when the engine starts no download, so 0 must stay out of the ids handed out. A
// started download goes through track, as in onDownloadStarted; whichever of the two comes first
// assigns the id, and the other finds it in downloads_.
DownloadId GtkWebView::download(const std::string& url)
{
    WebKitDownload* started = webkit_web_view_download_uri(view_, url.c_str());
    if (started == nullptr) return 0;
    // Known from here on, so that the caller can note it before the engine asks anything.
    const DownloadId id = track(started);
    // The engine hands over a reference of its own with the new download. track has taken another
    // for downloads_, so this one can go.
    g_object_unref(started);
    return id;
}

void GtkWebView::onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data)
{
    auto* self = static_cast<GtkWebView*>(data);
    // The signal belongs to the context, which several web views can share; a download of another
    // view must not enter this one's table.
    if (webkit_download_get_web_view(download) != self->view_) return;
    self->track(download);
}

DownloadId GtkWebView::track(WebKitDownload* download)
{
    // Connecting a second time would report each event twice, so a known download keeps its id and
    // its handlers.
    if (const auto known = downloads_.find(download); known != downloads_.end()) return known->second;
    const DownloadId id = nextDownloadId_++;
    // The map owns a reference, so the pointer used as key cannot be reused for another download
    // while the entry stands. onDownloadFinished gives it back.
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
    // FALSE leaves the choice of destination to the engine's default handling.
    if (!delegate || found == self->downloads_.end()) return FALSE;
    // Answered now or after a dialog; the download waits and is kept alive until then.
    g_object_ref(download);
    // The reply must run exactly once: it gives back the reference taken above, so a reply that
    // never runs leaks the download and a second one releases too much. It captures only the
    // download, so it can outlive this view.
    delegate->downloadNeedsDestination(found->second, suggested != nullptr ? suggested : "",
                                       [download](std::optional<std::filesystem::path> file, bool replace) {
                                           if (file) {
                                               // Set before the destination, because naming the
                                               // destination lets the waiting download go on.
                                               webkit_download_set_allow_overwrite(download, replace);
                                               webkit_download_set_destination(download, file->c_str());
                                           } else {
                                               // A cancelled download still ends through the failed
                                               // and finished signals, so its entry is cleared
                                               // there and not here.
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
    // Remembered for onDownloadFinished, which must not report success for it. The entry in
    // downloads_ stays until then, even when no delegate is left to tell.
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
    // Copied out because erasing the entry invalidates found.
    const DownloadId id = found->second;
    const bool failed = self->failedDownloads_.erase(download) != 0;
    self->downloads_.erase(found);
    g_signal_handlers_disconnect_by_data(download, self);
    // Gives back the map's reference. The running signal emission holds its own, so the download
    // can still be measured below.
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
    // Zero means that no length was announced. With 3000 announced and gzip encoding, for example,
    // the announced field keeps its default, since the written file may be 10000 bytes long; with
    // no encoding, or identity in any letter case, it becomes 3000.
    if (announced != 0 && (encoding == nullptr || g_ascii_strcasecmp(encoding, "identity") == 0)) {
        length.announced = announced;
    }
    return length;
}

} // namespace orvanta::gtk
