#pragma once

#include "ports/cookie_store.h"

#include <webkit2/webkit2.h>

#include <functional>

namespace orvanta::gtk {

// The cookies of the web view's own persistent website data, as the pages signed in with them.
// The manager is asked for with the first reading: the engine's context it belongs to is made
// once the toolkit has its display, as the window's web view needs it, and not before.
class WebKitCookieStore final : public CookieStore {
public:
    explicit WebKitCookieStore(std::function<WebKitCookieManager*()> manager);
    ~WebKitCookieStore() override;
    WebKitCookieStore(const WebKitCookieStore&) = delete;
    WebKitCookieStore& operator=(const WebKitCookieStore&) = delete;

    void allCookies(std::function<void(std::vector<Cookie>)> answer) override;

private:
    std::function<WebKitCookieManager*()> managerOf_;
    WebKitCookieManager* manager_ = nullptr;
};

} // namespace orvanta::gtk
