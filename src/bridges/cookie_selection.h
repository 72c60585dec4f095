#pragma once

#include "ports/cookie_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Whether `host` domain-matches a cookie's domain as RFC 6265 (section 5.1.3) defines it, after
// every leading and trailing "." of the domain is stripped: without regard to letter case, the
// host equals the domain, or the host is a host name (not an IP address) that ends with the
// domain just after a ".". An empty stripped domain matches nothing.
bool domainMatches(std::string_view host, std::string_view cookieDomain);

// The cookies of `store` that go to `host`, in the store's order. Cookies marked Secure go only
// over a secure channel (RFC 6265, section 5.4), so a plain http request never carries them.
std::vector<Cookie> selectCookies(const std::vector<Cookie>& store, std::string_view host, bool secureChannel);

// Whether cookies copied for `requestUrl` may go along to `redirectUrl` when the request is
// redirected there: only on the same host (without regard to letter case) and never from https
// down to plain http. Anything that is no absolute address takes nothing along.
bool cookiesMayFollow(std::string_view requestUrl, std::string_view redirectUrl);

// The value of the one Cookie header that lists the cookies as name=value pairs in their order,
// or nothing for no cookies.
std::optional<std::string> cookieHeader(const std::vector<Cookie>& cookies);

} // namespace orvanta
