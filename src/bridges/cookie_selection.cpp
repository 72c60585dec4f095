/*
 * Picks the cookies of a store that suit one request, joins cookies into a header value and
 * decides whether they may survive a redirect. selectCookies filters by channel first and then by
 * domainMatches, and its result is the kind of list cookieHeader takes. The functions keep no
 * state between calls.
 */
#include "bridges/cookie_selection.h"

#include "config/url.h"

#include <algorithm>

namespace orvanta {
namespace {

// Folds only A to Z, so the result does not depend on the locale and other bytes pass unchanged.
std::string lower(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Hosts as an address parser leaves them: IPv4 in dotted digits, IPv6 with its colons.
bool isIpAddress(std::string_view host)
{
    if (host.find(':') != std::string_view::npos) return true;
    return !host.empty() && std::ranges::all_of(host, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

} // namespace

bool domainMatches(std::string_view host, std::string_view cookieDomain)
{
    const auto first = cookieDomain.find_first_not_of('.');
    if (first == std::string_view::npos) return false;
    const auto last = cookieDomain.find_last_not_of('.');
    // For ".example.com." first is 1 and last is 11, which leaves the 11 characters "example.com".
    const std::string domain = lower(cookieDomain.substr(first, last - first + 1));
    const std::string name = lower(host);

    // With "a.example.com" and "example.com" the sizes are 13 and 11, so the boundary character
    // checked below is at index 1, the dot.
    if (name == domain) return true;
    // A parent domain matches only at a label boundary, and an address has no parent domains.
    return name.size() > domain.size() && name.ends_with(domain) && name[name.size() - domain.size() - 1] == '.' &&
        !isIpAddress(name);
}

std::vector<Cookie> selectCookies(const std::vector<Cookie>& store, std::string_view host, bool secureChannel)
{
    std::vector<Cookie> selected;
    for (const auto& cookie : store) {
        if (cookie.secure && !secureChannel) continue;
        if (domainMatches(host, cookie.domain)) selected.push_back(cookie);
    }
    return selected;
}

std::optional<std::string> cookieHeader(const std::vector<Cookie>& cookies)
{
    if (cookies.empty()) return std::nullopt;
    std::string header;
    for (const auto& cookie : cookies) {
        if (!header.empty()) header += "; ";
        header += cookie.name;
        header += '=';
        header += cookie.value;
    }
    return header;
}

bool cookiesMayFollow(std::string_view requestUrl, std::string_view redirectUrl)
{
    const auto from = Url::parse(requestUrl);
    const auto to = Url::parse(redirectUrl);
    // Two empty hosts would compare equal, so an empty one is refused before the comparison.
    if (!from || !to || from->host().empty() || lower(from->host()) != lower(to->host())) return false;
    return !(lower(from->scheme()) == "https" && lower(to->scheme()) != "https");
}

} // namespace orvanta
