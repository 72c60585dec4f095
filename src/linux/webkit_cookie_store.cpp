#include "linux/webkit_cookie_store.h"

#include <libsoup/soup.h>

#include <memory>

namespace orvanta::gtk {
namespace {

using Answer = std::function<void(std::vector<Cookie>)>;

std::string text(const char* value)
{
    return value != nullptr ? value : "";
}

void onCookies(GObject* manager, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
    GError* error = nullptr;
    GList* found = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error);
    // A store that cannot be read has no cookies to offer; the poll then goes without.
    g_clear_error(&error);
    std::vector<Cookie> cookies;
    for (GList* item = found; item != nullptr; item = item->next) {
        auto* cookie = static_cast<SoupCookie*>(item->data);
        cookies.push_back({text(soup_cookie_get_name(cookie)), text(soup_cookie_get_value(cookie)),
                           text(soup_cookie_get_domain(cookie)), text(soup_cookie_get_path(cookie)),
                           soup_cookie_get_secure(cookie) != FALSE});
    }
    g_list_free_full(found, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
    (*answer)(std::move(cookies));
}

} // namespace

WebKitCookieStore::WebKitCookieStore(std::function<WebKitCookieManager*()> manager)
    : managerOf_(std::move(manager))
{
}

WebKitCookieStore::~WebKitCookieStore()
{
    if (manager_ != nullptr) g_object_unref(manager_);
}

void WebKitCookieStore::allCookies(Answer answer)
{
    // The engine answers from its network process, so the answer always comes later on the
    // main loop.
    if (manager_ == nullptr) manager_ = WEBKIT_COOKIE_MANAGER(g_object_ref(managerOf_()));
    webkit_cookie_manager_get_all_cookies(manager_, nullptr, onCookies, new Answer(std::move(answer)));
}

} // namespace orvanta::gtk
