#pragma once

#include "ports/scheduler.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvanta {

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

// One GET request.
struct HttpRequest {
    std::string url;
    // Sent with the request and with every redirect it follows.
    std::vector<HttpHeader> headers;
    // Cookies copied from another store, as the value of one Cookie header. They belong to the
    // request's own host: the client sends them with the request and with redirects that stay on
    // that host (compared without regard to letter case) and do not go from https to plain http.
    // Once a redirect leaves, they are dropped for the rest of the request, also when a later
    // redirect comes back: another host must never learn the session.
    std::optional<std::string> cookieHeader;
    // The whole request, redirects included, fails as timed out when it has not ended by then;
    // zero leaves the client's own limit.
    Duration timeout {0};
    // The longest body the caller takes, in bytes. An answer that goes on past it is a failure,
    // and its connection is dropped there; nothing more of it is read.
    std::size_t bodyLimit = 64 * 1024;
};

// An HTTP answer, after every redirect was followed.
struct HttpResponse {
    int status = 0;
    // The address the final answer came from; the request's own when there was no redirect.
    std::string finalUrl;
    // Nothing when the answer had no body at all.
    std::optional<std::string> body;
};

// Which failure a request ended in. The client only names it; the core words it for the user,
// in the user's language.
enum class HttpFault {
    // No connection, a broken transfer, an answer that is not HTTP: the system's own failure,
    // worded by the system in `HttpFailure::message`.
    System,
    // The request's time-out passed before it ended.
    TimedOut,
    // More redirects than the platform follows.
    TooManyRedirects,
    // A redirect to an address that cannot be fetched; `message` holds its Location.
    InvalidRedirect,
    // A body longer than the request's limit.
    BodyTooLong,
    // An address the client cannot fetch, such as one without a host; `message` holds it.
    NotHttpAddress,
};

// No HTTP answer: no connection, a time-out, a broken transfer, an address the client cannot
// fetch (such as one without a host), an answer that is not HTTP, or one whose body is longer
// than the request's limit.
struct HttpFailure {
    // The system's text of a `System` failure; the address of an `InvalidRedirect` or a
    // `NotHttpAddress` one; empty otherwise.
    std::string message;
    HttpFault fault = HttpFault::System;
    bool operator==(const HttpFailure&) const = default;
};

using HttpResult = std::variant<HttpResponse, HttpFailure>;

// An HTTP session of its own. It keeps no cookies (it stores none it receives and adds none of
// its own) and no disk cache: a request carries exactly the headers it is given. Redirects are
// followed as the platform does by default, within the rule of `HttpRequest::cookieHeader`.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts the request and returns at once. The completion comes exactly once, later, on the
    // main thread (never from inside `get`).
    virtual void get(const HttpRequest& request, std::function<void(HttpResult)> completion) = 0;
};

} // namespace orvanta
