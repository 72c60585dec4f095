/*
 * Checks where an address given from outside the page may open. The reference is resolved against
 * the service's base address and then sorted into three outcomes: the window for the service
 * itself, the browser for other web addresses, and refusal for the rest. As with the navigation
 * rules, decisions are compared as short phrases.
 */
#include "window/open_target.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

std::string describe(const OpenTarget::InWindow& d)
{
    return "window " + d.url;
}
std::string describe(const OpenTarget::InBrowser& d)
{
    return "browser " + d.url;
}
// A refusal is compared by kind alone, without an address.
std::string describe(const OpenTarget::Refused&)
{
    return "refused";
}
// The overloads above must come first, or the call inside the visitor does not find them.
std::string describe(const OpenTargetDecision& decision)
{
    return std::visit([](const auto& d) { return describe(d); }, decision);
}

TEST(OpenTargetTest, OnlyTheServicesOwnPagesOpenInTheWindow)
{
    struct Case {
        const char* name;
        const char* base;
        const char* reference;
        std::string expected;
    };
    // The window takes an address only if scheme, host and port all match the base. A written 443
    // equals the default of https, while 9090 against a base on 8080 goes to the browser, as do
    // plain http and a host in other case. A reference starting with two slashes takes over the
    // base's scheme before it is judged. Refusal covers schemes other than http and https, a web
    // address without a host, and a reference that does not parse.
    const Case cases[] = {
        {"a service path", "https://w.example", "/arbeitsplatz?v=1", "window https://w.example/arbeitsplatz?v=1"},
        {"a relative path", "https://w.example/", "vorzimmer", "window https://w.example/vorzimmer"},
        {"the service's own absolute address", "https://w.example", "https://w.example/inbox",
         "window https://w.example/inbox"},
        {"the scheme's own port written out", "https://w.example", "https://w.example:443/inbox",
         "window https://w.example:443/inbox"},
        {"the base's port", "http://127.0.0.1:8080", "/termine", "window http://127.0.0.1:8080/termine"},
        {"another port of the service's host", "http://127.0.0.1:8080", "http://127.0.0.1:9090/x",
         "browser http://127.0.0.1:9090/x"},
        {"the service's host over plain http", "https://w.example", "http://w.example/x", "browser http://w.example/x"},
        {"the host in another case", "https://w.example", "https://W.example/x", "browser https://W.example/x"},
        {"another host", "https://w.example", "https://other.example/once?t=1",
         "browser https://other.example/once?t=1"},
        {"another host without a scheme", "https://w.example", "//other.example/x", "browser https://other.example/x"},
        {"a script", "https://w.example", "javascript:fetch('/api/app/badge')", "refused"},
        {"a script in capitals", "https://w.example", "JavaScript:alert(1)", "refused"},
        {"inline data", "https://w.example", "data:text/html,<script>alert(1)</script>", "refused"},
        {"a local file", "https://w.example", "file:///etc/passwd", "refused"},
        {"a blank page", "https://w.example", "about:blank", "refused"},
        {"a blob", "https://w.example", "blob:https://w.example/1", "refused"},
        {"a mail address", "https://w.example", "mailto:a@b.example", "refused"},
        {"a web address without a host", "https://w.example", "http:///x", "refused"},
        {"a reference that does not parse", "https://w.example", "http://[", "refused"},
    };
    for (const auto& c : cases) {
        const auto base = Url::parse(c.base);
        // Ends the test here if the base does not parse, since the next line dereferences it.
        ASSERT_TRUE(base) << c.name;
        EXPECT_EQ(describe(decideOpenTarget(*base, c.reference)), c.expected) << c.name;
    }
}

} // namespace
} // namespace orvanta
