#pragma once

#include "ports/cookie_store.h"

#include <webkit2/webkit2.h>

namespace orvanta::gtk {

// The cookies of the web view's own persistent website data, as the pages signed in with them.
class WebKitCookieStore final : public CookieStore {
public:
    explicit WebKitCookieStore(WebKitCookieManager* manager);
    ~WebKitCookieStore() override;
    WebKitCookieStore(const WebKitCookieStore&) = delete;
    WebKitCookieStore& operator=(const WebKitCookieStore&) = delete;

    void allCookies(std::function<void(std::vector<Cookie>)> answer) override;

private:
    WebKitCookieManager* manager_;
};

} // namespace orvanta::gtk
