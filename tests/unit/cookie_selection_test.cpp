/*
 * Checks which stored cookies are picked for a host, how they are joined into one header value,
 * and whether a request that carries them may follow a redirect. The first two questions form one
 * path: selectCookies filters a list by host and channel, and cookieHeader turns the result into
 * text. The redirect rule, cookiesMayFollow, is tested apart, on pairs of addresses. The tests
 * share no state, and each table row has a name that is printed when it fails.
 */
#include "bridges/cookie_selection.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(CookieSelectionTest, WhichCookiesGoToTheServiceHost)
{
    struct Case {
        const char* name;
        const char* host;
        const char* domain;
        bool secureCookie;
        bool secureChannel;
        bool sent;
    };
    // The domain rows fix one rule: dots at both ends are dropped, letter case is ignored, and the
    // rest must equal the host or be its tail directly after a dot. So "w.example" matches
    // "app.w.example" but not "appw.example". A domain with nothing left after that matches no
    // host.
    const Case cases[] = {
        {"the host's own cookie", "w.example", "w.example", false, true, true},
        {"parent domain with a leading dot", "app.w.example", ".w.example", false, true, true},
        {"parent domain without a dot", "app.w.example", "w.example", false, true, true},
        {"host with a leading dot", "w.example", ".w.example", false, true, true},
        {"trailing dot", "w.example", "w.example.", false, true, true},
        {"several dots at both ends", "w.example", "..w.example..", false, true, true},
        {"domain in capitals", "w.example", ".W.EXAMPLE", false, true, true},
        {"host in capitals", "APP.W.example", "w.example", false, true, true},
        {"unrelated host", "w.example", "other.example", false, true, false},
        {"tail without a label boundary", "appw.example", "w.example", false, true, false},
        {"tail without a label boundary, leading dot", "appw.example", ".w.example", false, true, false},
        {"a subdomain of the host", "w.example", "app.w.example", false, true, false},
        {"longer than the host", "w.example", "xw.example", false, true, false},
        {"empty domain", "w.example", "", false, true, false},
        {"domain of dots only", "w.example", "...", false, true, false},
        {"address host, same address", "127.0.0.1", "127.0.0.1", false, false, true},
        {"address host has no parent domain", "127.0.0.1", "0.0.1", false, false, false},
        {"Secure over https", "w.example", "w.example", true, true, true},
        {"Secure over plain http", "w.example", "w.example", true, false, false},
        {"not Secure over plain http", "w.example", ".w.example", false, false, true},
    };
    for (const auto& c : cases) {
        const std::vector<Cookie> store {{"sid", "1", c.domain, "/", c.secureCookie}};
        EXPECT_EQ(selectCookies(store, c.host, c.secureChannel).size(), c.sent ? 1u : 0u) << c.name;
    }
}

TEST(CookieSelectionTest, OneHeaderListsTheSelectedCookiesInStoreOrder)
{
    // The names are out of alphabetical order, so a sorted result would show. The value t=1 must
    // come through with its own equals sign.
    const std::vector<Cookie> store {
        {"z", "26", "w.example", "/", false},
        {"other", "x", "other.example", "/", false},
        {"a", "1", ".w.example", "/inbox", false},
        {"token", "t=1", "w.example", "/", true},
    };
    EXPECT_EQ(cookieHeader(selectCookies(store, "w.example", true)), "z=26; a=1; token=t=1");
    EXPECT_EQ(cookieHeader(selectCookies(store, "w.example", false)), "z=26; a=1");
    // No match gives no header at all, rather than an empty one.
    EXPECT_EQ(cookieHeader(selectCookies(store, "nobody.example", true)), std::nullopt);
}

TEST(CookieSelectionTest, CookiesMayFollowARedirectOnTheSameHostAndNeverDownToPlainHttp)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        bool follow;
    };
    // Hosts must be equal here apart from letter case, which is stricter than the selection above:
    // neither a subdomain nor a parent domain passes. The port does not count.
    for (const Case& c : {
             Case {"the same host", "https://app.example/a", "https://app.example/b", true},
             Case {"the same host in other letters", "https://App.Example/a", "https://app.EXAMPLE/b", true},
             Case {"another port of the same host", "https://app.example/a", "https://app.example:8443/b", true},
             Case {"from plain http up to https", "http://app.example/a", "https://app.example/b", true},
             Case {"from https down to plain http", "https://app.example/a", "http://app.example/b", false},
             Case {"another host", "https://app.example/a", "https://evil.example/b", false},
             Case {"a subdomain", "https://app.example/a", "https://x.app.example/b", false},
             Case {"a parent domain", "https://x.app.example/a", "https://app.example/b", false},
             Case {"no address to follow to", "https://app.example/a", "", false},
         }) {
        EXPECT_EQ(cookiesMayFollow(c.from, c.to), c.follow) << c.name;
    }
}

} // namespace
} // namespace orvanta
