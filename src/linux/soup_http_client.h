#pragma once

#include "ports/http_client.h"

#include <string>

typedef struct _SoupSession SoupSession;

namespace orvanta::gtk {

// HTTP through a libsoup session of its own: no cookie jar and no cache, so a request carries
// exactly the headers it is given. Redirects are followed here, one by one, so that the copied
// cookies go only where the request's own host goes.
class SoupHttpClient final : public HttpClient {
public:
    SoupHttpClient();
    ~SoupHttpClient() override;
    SoupHttpClient(const SoupHttpClient&) = delete;
    SoupHttpClient& operator=(const SoupHttpClient&) = delete;

    void get(const HttpRequest& request, std::function<void(HttpResult)> completion) override;

private:
    SoupSession* session_;
};

} // namespace orvanta::gtk
