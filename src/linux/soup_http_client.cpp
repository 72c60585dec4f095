#include "linux/soup_http_client.h"

#include "bridges/cookie_selection.h"

#include <libsoup/soup.h>

#include <cerrno>
#include <chrono>
#include <memory>

namespace orvanta::gtk {
namespace {

// libsoup's own flags for HTTP addresses, as the enumeration they are.
constexpr auto httpUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

// As many redirects as libsoup itself follows before it gives up.
constexpr int maxRedirects = 20;

bool isHttp(GUri* uri)
{
    const char* scheme = g_uri_get_scheme(uri);
    return scheme != nullptr && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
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

// One request with its redirects. It owns itself from `get` until its completion and holds its
// own reference on the session, so it ends the same way whether or not the client still exists.
class Transfer {
public:
    Transfer(SoupSession* session, const HttpRequest& request, GUri* uri, std::function<void(HttpResult)> completion)
        : session_(SOUP_SESSION(g_object_ref(session)))
        , headers_(request.headers)
        , cookieHeader_(request.cookieHeader)
        , requestUri_(g_uri_ref(uri))
        , currentUri_(g_uri_ref(uri))
        , completion_(std::move(completion))
        , cancellable_(g_cancellable_new())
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
        g_object_unref(cancellable_);
        g_uri_unref(currentUri_);
        g_uri_unref(requestUri_);
        g_object_unref(session_);
    }

    void send()
    {
        SoupMessage* message = soup_message_new_from_uri(SOUP_METHOD_GET, currentUri_);
        soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
        SoupMessageHeaders* headers = soup_message_get_request_headers(message);
        for (const auto& header : headers_)
            soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
        if (cookieHeader_) soup_message_headers_replace(headers, "Cookie", cookieHeader_->c_str());
        soup_session_send_and_read_async(session_, message, G_PRIORITY_DEFAULT, cancellable_, onRead, this);
        g_object_unref(message);
    }

private:
    static gboolean onTimeout(gpointer data)
    {
        auto* self = static_cast<Transfer*>(data);
        self->timer_ = 0;
        self->timedOut_ = true;
        g_cancellable_cancel(self->cancellable_);
        return G_SOURCE_REMOVE;
    }

    static void onRead(GObject* source, GAsyncResult* result, gpointer data)
    {
        auto* self = static_cast<Transfer*>(data);
        SoupMessage* message = soup_session_get_async_result_message(SOUP_SESSION(source), result);
        if (message != nullptr) g_object_ref(message);
        GError* error = nullptr;
        GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
        if (body == nullptr) {
            std::string reason = self->timedOut_ ? g_strerror(ETIMEDOUT) : error != nullptr ? error->message : "";
            g_clear_error(&error);
            if (message != nullptr) g_object_unref(message);
            self->finish(HttpFailure {reason});
            return;
        }
        self->received(message, body);
        g_bytes_unref(body);
        g_object_unref(message);
    }

    void received(SoupMessage* message, GBytes* body)
    {
        const guint status = soup_message_get_status(message);
        const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (!redirect || location == nullptr) {
            HttpResponse response;
            response.status = static_cast<int>(status);
            response.finalUrl = text(currentUri_);
            if (!hasNoBody(status)) {
                gsize size = 0;
                const auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
                response.body = std::string(bytes != nullptr ? bytes : "", size);
            }
            finish(response);
            return;
        }
        GUri* next = g_uri_parse_relative(currentUri_, location, httpUriFlags, nullptr);
        if (next == nullptr || !isHttp(next)) {
            if (next != nullptr) g_uri_unref(next);
            finish(HttpFailure {std::string("Invalid redirect: ") + location});
            return;
        }
        if (++redirects_ > maxRedirects) {
            g_uri_unref(next);
            finish(HttpFailure {"Too many redirects"});
            return;
        }
        // Once the cookies have been left behind they stay behind, also when a later redirect
        // comes back: the host in between must not be able to lead them anywhere.
        if (cookieHeader_ && !cookiesMayFollow(text(requestUri_), text(next))) cookieHeader_.reset();
        g_uri_unref(currentUri_);
        currentUri_ = next;
        send();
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
    GUri* requestUri_;
    GUri* currentUri_;
    std::function<void(HttpResult)> completion_;
    GCancellable* cancellable_;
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
    GError* error = nullptr;
    GUri* uri = g_uri_parse(request.url.c_str(), httpUriFlags, &error);
    if (uri != nullptr && isHttp(uri)) {
        (new Transfer(session_, request, uri, std::move(completion)))->send();
        g_uri_unref(uri);
        return;
    }
    // An address the client cannot fetch still ends later on the main loop, as every request does.
    using Refusal = std::pair<std::function<void(HttpResult)>, std::string>;
    auto* refusal =
        new Refusal(std::move(completion), error != nullptr ? error->message : "Not an HTTP address: " + request.url);
    g_clear_error(&error);
    if (uri != nullptr) g_uri_unref(uri);
    g_idle_add(
        [](gpointer data) -> gboolean {
            std::unique_ptr<Refusal> refused(static_cast<Refusal*>(data));
            refused->first(HttpFailure {refused->second});
            return G_SOURCE_REMOVE;
        },
        refusal);
}

} // namespace orvanta::gtk
