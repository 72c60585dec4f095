/*
 * Checks the page shown when the service cannot be reached, and the choice of when to show it. The
 * page is a pure function of language, message and retry address; the choice is a pure function of
 * the navigation error.
 */
#include "window/offline_page.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanta {
namespace {

TEST(OfflinePageTest, IsExactlyTheDocumentWithTheMessageAsText)
{
    // The message carries tags on purpose: each less-than sign must come out escaped, so that the
    // text opens no element in the page.
    const std::string page = offlinePage(Language::German, "Fehler <b>laut</b> & klar", "http://h/vorzimmer");
    // The whole document is compared, so a change to its style or spacing must be made here as
    // well.
    EXPECT_EQ(page,
              "<!doctype html><meta charset=\"utf-8\"><style>\n"
              "body{font:15px -apple-system,system-ui;background:#F7F5ED;color:#203C34;display:flex;align-items:center;"
              "justify-content:center;height:100vh;margin:0;text-align:center}\n"
              "h1{font-size:20px;margin:0 0 8px}p{opacity:.7;margin:0 0 20px}a{background:#203C34;color:#fff;"
              "padding:10px 18px;border-radius:10px;text-decoration:none}\n"
              "@media (prefers-color-scheme:dark){body{background:#14231F;color:#F7F5ED}a{background:#BF754F}}\n"
              "</style><div><h1>Keine Verbindung zu Orvanta</h1><p>Fehler &lt;b>laut&lt;/b> & klar</p>"
              "<a href=\"http://h/vorzimmer\">Erneut versuchen</a></div>");
}

// The kind of error decides, not its number: 102 is ignored as an interruption but shows the page
// under the kind Other.
TEST(OfflinePageTest, OnlyDeliberateStopsAreIgnored)
{
    using Kind = NavigationError::Kind;
    EXPECT_EQ(decideProvisionalFailure({Kind::Cancelled, "WebKitNetworkError", 302, "", ""}),
              ProvisionalFailure::Ignore);
    EXPECT_EQ(decideProvisionalFailure({Kind::Interrupted, "WebKitPolicyError", 102, "", ""}),
              ProvisionalFailure::Ignore);
    EXPECT_EQ(decideProvisionalFailure({Kind::TimedOut, "WebKitNetworkError", 399, "", ""}),
              ProvisionalFailure::ShowOffline);
    EXPECT_EQ(decideProvisionalFailure({Kind::Other, "WebKitNetworkError", 102, "", ""}),
              ProvisionalFailure::ShowOffline)
        << "102 of another domain is an ordinary failure";
}

} // namespace
} // namespace orvanta
