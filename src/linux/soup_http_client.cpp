#include "linux/soup_http_client.h"

#include "bridges/cookie_selection.h"

#include <libsoup/soup.h>

#include <chrono>
#include <memory>

namespace orvanta::gtk {
namespace {

// libsoup's own flags for HTTP addresses, as the enumeration they are.
constexpr auto httpUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

// As many redirects as libsoup itself follows before it gives up.
constexpr int maxRedirects = 20;

// Only an http or https address with a host can be sent: libsoup makes no message for one
// without a host.
bool isSendable(GUri* uri)
{
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    return scheme != nullptr && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0) &&
        host != nullptr && host[0] != '\0';
}

std::string text(GUri* uri)
{
    gchar* written = g_uri_to_string(uri);
    std::string out = written != nullptr ? written : "";
    g_free(written);
    return out;
}

// Answers without a body by the protocol's rules; every other answer has one, if only empty.
bool hasNoBody(guint status)
{
    return (status >= 100 && status < 200) || status == SOUP_STATUS_NO_CONTENT || status == SOUP_STATUS_NOT_MODIFIED;
}

// How much of a body one read asks for.
constexpr gsize readSize = 64 * 1024;

// One request with its redirects. It owns itself from `get` until its completion and holds its
// own reference on the session, so it ends the same way whether or not the client still exists.
// The body is read piece by piece, so that an answer longer than the caller takes is cut off
// where it passes the limit instead of being held whole.
class Transfer {
public:
    Transfer(SoupSession* session, const HttpRequest& request, GUri* uri, std::function<void(HttpResult)> completion)
        : session_(SOUP_SESSION(g_object_ref(session)))
        , headers_(request.headers)
        , cookieHeader_(request.cookieHeader)
        , bodyLimit_(request.bodyLimit)
        , requestUri_(g_uri_ref(uri))
        , currentUri_(g_uri_ref(uri))
        , completion_(std::move(completion))
    {
        // The limit covers the request as a whole, redirects included, so it is one timer for all
        // of them rather than the session's limit on each connection.
        if (request.timeout > Duration::zero()) {
            const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(request.timeout).count();
            timer_ = g_timeout_add(static_cast<guint>(std::max<long long>(millis, 1)), onTimeout, this);
        }
    }
    ~Transfer()
    {
        if (timer_ != 0) g_source_remove(timer_);
        drop();
        if (message_ != nullptr) g_object_unref(message_);
        if (cancellable_ != nullptr) g_object_unref(cancellable_);
        g_uri_unref(currentUri_);
        g_uri_unref(requestUri_);
        g_object_unref(session_);
    }

    void send()
    {
        if (message_ != nullptr) g_object_unref(message_);
        message_ = soup_message_new_from_uri(SOUP_METHOD_GET, currentUri_);
        if (message_ == nullptr) {
            finish(HttpFailure {text(currentUri_), HttpFault::NotHttpAddress});
            return;
        }
        // Each hop has its own cancellable, so that dropping one answer's body leaves the next
        // request free to run.
        if (cancellable_ != nullptr) g_object_unref(cancellable_);
        cancellable_ = g_cancellable_new();
        soup_message_add_flags(message_, SOUP_MESSAGE_NO_REDIRECT);
        SoupMessageHeaders* headers = soup_message_get_request_headers(message_);
        for (const auto& header : headers_)
            soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
        if (cookieHeader_) soup_message_headers_replace(headers, "Cookie", cookieHeader_->c_str());
        soup_session_send_async(session_, message_, G_PRIORITY_DEFAULT, cancellable_, onSent, this);
    }

private:
    static gboolean onTimeout(gpointer data)
    {
        auto* self = static_cast<Transfer*>(data);
        self->timer_ = 0;
        self->timedOut_ = true;
        if (self->cancellable_ != nullptr) g_cancellable_cancel(self->cancellable_);
        return G_SOURCE_REMOVE;
    }

    // The request's own time-out cancels it, so its cancellation is the time-out's failure.
    HttpFailure failure(GError* error) const
    {
        if (timedOut_) return HttpFailure {{}, HttpFault::TimedOut};
        return HttpFailure {error != nullptr && error->message != nullptr ? error->message : ""};
    }

    static void onSent(GObject* source, GAsyncResult* result, gpointer data)
    {
        auto* self = static_cast<Transfer*>(data);
        GError* error = nullptr;
        GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
        if (stream == nullptr) {
            HttpFailure why = self->failure(error);
            g_clear_error(&error);
            self->finish(std::move(why));
            return;
        }
        self->stream_ = stream;
        self->answered();
    }

    void answered()
    {
        const guint status = soup_message_get_status(message_);
        const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message_), "Location");
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (redirect && location != nullptr) {
            follow(location);
            return;
        }
        if (hasNoBody(status)) {
            closeAtEnd();
            finish(response(std::nullopt));
            return;
        }
        readMore();
    }

    void readMore()
    {
        // One byte past the limit is enough to know that the body goes on past it.
        const gsize left = bodyLimit_ - std::min(body_.size(), bodyLimit_) + 1;
        g_input_stream_read_bytes_async(stream_, std::min(readSize, left), G_PRIORITY_DEFAULT, cancellable_, onRead,
                                        this);
    }

    static void onRead(GObject* source, GAsyncResult* result, gpointer data)
    {
        auto* self = static_cast<Transfer*>(data);
        GError* error = nullptr;
        GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        if (bytes == nullptr) {
            HttpFailure why = self->failure(error);
            g_clear_error(&error);
            self->finish(std::move(why));
            return;
        }
        gsize size = 0;
        const auto* piece = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        if (size > 0) self->body_.append(piece, size);
        g_bytes_unref(bytes);
        if (size == 0) {
            self->closeAtEnd();
            self->finish(self->response(std::move(self->body_)));
            return;
        }
        if (self->body_.size() > self->bodyLimit_) {
            self->finish(HttpFailure {{}, HttpFault::BodyTooLong});
            return;
        }
        self->readMore();
    }

    HttpResponse response(std::optional<std::string> body) const
    {
        HttpResponse out;
        out.status = static_cast<int>(soup_message_get_status(message_));
        out.finalUrl = text(currentUri_);
        out.body = std::move(body);
        return out;
    }

    void follow(const char* location)
    {
        // A redirect's own body is of no use; its connection goes with it.
        drop();
        GUri* next = g_uri_parse_relative(currentUri_, location, httpUriFlags, nullptr);
        if (next == nullptr || !isSendable(next)) {
            if (next != nullptr) g_uri_unref(next);
            finish(HttpFailure {location, HttpFault::InvalidRedirect});
            return;
        }
        if (++redirects_ > maxRedirects) {
            g_uri_unref(next);
            finish(HttpFailure {{}, HttpFault::TooManyRedirects});
            return;
        }
        // Once the cookies have been left behind they stay behind, also when a later redirect
        // comes back: the host in between must not be able to lead them anywhere.
        if (cookieHeader_ && !cookiesMayFollow(text(requestUri_), text(next))) cookieHeader_.reset();
        g_uri_unref(currentUri_);
        currentUri_ = next;
        send();
    }

    // The body has ended (or there is none), so the connection may serve the next request.
    void closeAtEnd()
    {
        g_input_stream_close(stream_, nullptr, nullptr);
        g_clear_object(&stream_);
    }

    // Leaves the rest of an answer unread. Closing the body stream with its hop cancelled ends
    // at once rather than reading on, and the connection, with unread bytes on it, is closed
    // rather than kept for another request.
    void drop()
    {
        if (stream_ == nullptr) return;
        g_cancellable_cancel(cancellable_);
        g_input_stream_close(stream_, cancellable_, nullptr);
        g_clear_object(&stream_);
    }

    void finish(HttpResult result)
    {
        // The transfer is gone before its completion runs, so nothing of it outlives the request.
        std::unique_ptr<Transfer> self(this);
        auto completion = std::move(completion_);
        self.reset();
        completion(std::move(result));
    }

    SoupSession* session_;
    std::vector<HttpHeader> headers_;
    std::optional<std::string> cookieHeader_;
    std::size_t bodyLimit_;
    GUri* requestUri_;
    GUri* currentUri_;
    std::function<void(HttpResult)> completion_;
    SoupMessage* message_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    GInputStream* stream_ = nullptr;
    std::string body_;
    guint timer_ = 0;
    bool timedOut_ = false;
    int redirects_ = 0;
};

} // namespace

SoupHttpClient::SoupHttpClient()
    // A plain session has neither a cookie jar nor a cache; only the limit on each connection's
    // silence stays libsoup's own.
    : session_(soup_session_new())
{
}

SoupHttpClient::~SoupHttpClient()
{
    // Requests still under way hold the session themselves and end as they would have.
    g_object_unref(session_);
}

void SoupHttpClient::get(const HttpRequest& request, std::function<void(HttpResult)> completion)
{
    GUri* uri = g_uri_parse(request.url.c_str(), httpUriFlags, nullptr);
    if (uri != nullptr && isSendable(uri)) {
        (new Transfer(session_, request, uri, std::move(completion)))->send();
        g_uri_unref(uri);
        return;
    }
    if (uri != nullptr) g_uri_unref(uri);
    // An address the client cannot fetch still ends later on the main loop, as every request does.
    using Refusal = std::pair<std::function<void(HttpResult)>, HttpFailure>;
    auto* refusal = new Refusal(std::move(completion), HttpFailure {request.url, HttpFault::NotHttpAddress});
    g_idle_add(
        [](gpointer data) -> gboolean {
            std::unique_ptr<Refusal> refused(static_cast<Refusal*>(data));
            refused->first(std::move(refused->second));
            return G_SOURCE_REMOVE;
        },
        refusal);
}

} // namespace orvanta::gtk
