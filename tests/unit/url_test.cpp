/*
 * Pins down which strings parse as URLs, how the parts are split, and how references resolve
 * against a base. Results of parse and resolve are tested for a value first, and resolved URLs are
 * then compared as whole text through str().
 */
#include "config/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvanta {
namespace {

TEST(UrlTest, ParseAcceptsOnlyCompleteAbsoluteUrls)
{
    EXPECT_TRUE(Url::parse("https://example.org/a?b=c#d"));
    EXPECT_TRUE(Url::parse("http://[::1]:8080/"));
    EXPECT_FALSE(Url::parse(""));
    EXPECT_FALSE(Url::parse("example.org"));
    EXPECT_FALSE(Url::parse("https://exa mple.org/"));
    EXPECT_FALSE(Url::parse("https://example.org/\xC3\xA4")) << "raw non-ASCII would need changing to parse";

    const auto url = Url::parse("http://[::1]:8080/a/b?q=1");
    // ASSERT ends the test here on failure, since the lines below dereference the result.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "::1");
    EXPECT_EQ(url->port(), "8080");
    EXPECT_EQ(url->path(), "/a/b");
    EXPECT_EQ(url->query(), "q=1");
}

TEST(UrlTest, ResolveFollowsRfc3986)
{
    // References replace the last segment, "d;p": "../../g" then also drops "c" and "b", leaving
    // "/g".
    const auto base = *Url::parse("http://a/b/c/d;p?q");
    // Normal examples of RFC 3986, section 5.4.1.
    const std::pair<const char*, const char*> cases[] = {
        {"g", "http://a/b/c/g"},        {"./g", "http://a/b/c/g"},
        {"/g", "http://a/g"},           {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},   {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"}, {"../g", "http://a/b/g"},
        {"../../g", "http://a/g"},
    };
    for (const auto& [reference, expected] : cases) {
        const auto resolved = base.resolve(reference);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->str(), expected) << reference;
    }
    EXPECT_FALSE(base.resolve("a path with spaces"));

    // Without a host, a path that comes to begin with "//" must not turn into one.
    const auto hostless = *Url::parse("urn:a:b");
    // Removing "/a/.." leaves "//evil.example/x", which right after "urn:" would read back as a
    // host. The expected "/." in front keeps it a path.
    for (const char* reference : {"/.//evil.example/x", "/a/..//evil.example/x"}) {
        const auto resolved = hostless.resolve(reference);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->host(), "") << reference;
        EXPECT_EQ(resolved->str(), "urn:/.//evil.example/x") << reference;
    }
}

} // namespace
} // namespace orvanta
