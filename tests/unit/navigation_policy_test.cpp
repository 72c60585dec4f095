/*
 * Runs the window's navigation rules on tables of plain values, with no web view and no fakes.
 * Three functions take an address with its circumstances and the service's host, and return a
 * decision: one for navigations, one for responses, one for requests for a new window. The
 * decision is turned into a short phrase with the address it carries, so one string comparison
 * checks both its kind and its address. The last test feeds moments to the object that paces
 * addresses handed to the browser; unlike the functions it remembers earlier calls, so their order
 * matters there.
 */
#include "window/navigation_policy.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// The service's own host for all three functions. It is compared letter for letter and without the
// port: the same host on port 8080 is still the service, the host with a capital W or a subdomain
// is not.
constexpr std::string_view host = "w.example";

// Each decision in words, with the address it hands on, so that a table reads as what happens.
std::string describe(const Navigate::Allow&)
{
    return "allow";
}
std::string describe(const Navigate::Cancel&)
{
    return "cancel";
}
std::string describe(const Navigate::Download&)
{
    return "download";
}
std::string describe(const Navigate::HandOff& d)
{
    return "hand off " + d.url;
}
std::string describe(const Navigate::Refuse& d)
{
    return "refuse " + d.url;
}
// This decision carries only the path and query of the sign-in, not the whole address.
std::string describe(const Navigate::SignIn& d)
{
    return "sign in " + d.next;
}
// Kept apart from a plain download; in these tables only a request for a new window leads to it.
std::string describe(const Navigate::DownloadAndOpen&)
{
    return "download and open";
}
std::string describe(const Navigate::LoadHere&)
{
    return "load here";
}

// Takes a variant with whatever set of alternatives a decision function returns. The overloads for
// the alternatives must stand above this template: they live in an unnamed namespace, where
// argument-dependent lookup from the decision types does not find later ones.
template <class... Decisions> std::string describe(const std::variant<Decisions...>& decision)
{
    // The visitor must compile for each alternative of the variant, so a new kind of decision
    // breaks the build until it has an overload of its own.
    return std::visit([](const auto& d) { return describe(d); }, decision);
}

// The rows together fix the order of the rules. The download flag wins over host and scheme, a
// local file is refused in whatever frame it appears, and mail and phone links leave the window
// even from a subframe. Only for other web sites does the frame decide.
TEST(NavigationPolicyTest, NavigationActions)
{
    using F = FrameTarget;
    struct Case {
        const char* name;
        // Empty when there is no address at all, which cancels the navigation.
        std::optional<std::string> url;
        FrameTarget frame;
        bool download;
        // Decides only in the rows for another site with an unknown frame: a POST is handed off
        // there, while GET and an empty method are let through. With a known frame the same POST
        // follows the frame alone.
        std::string method;
        // The address is expected as it was written, so capitals in scheme or host must survive
        // the decision.
        std::string expected;
    };
    // Sign-in paths are the exception to handing addresses on unchanged. An escaped letter is
    // decoded (%73tart becomes start), and a trailing slash and an empty query are dropped, while
    // a real query keeps its escapes, as next=%2Finbox shows. The comparison respects case, so
    // Google with a capital G is an ordinary page, and the same path on another host is handed off
    // like the rest of that host.
    const Case cases[] = {
        {"no address", std::nullopt, F::MainFrame, false, "GET", "cancel"},
        {"own page", "https://w.example/vorzimmer", F::MainFrame, false, "GET", "allow"},
        {"own page over http", "http://w.example:8080/inbox", F::MainFrame, false, "GET", "allow"},
        {"own page in a frame", "https://w.example/x", F::SubFrame, false, "GET", "allow"},
        {"own page for a new window", "https://w.example/x", F::NewWindow, false, "GET", "allow"},
        {"own form post", "https://w.example/x", F::Unknown, false, "POST", "allow"},
        {"host in other case is not own", "https://W.example/x", F::MainFrame, false, "GET",
         "hand off https://W.example/x"},
        {"subdomain is not own", "https://app.w.example/", F::MainFrame, false, "GET",
         "hand off https://app.w.example/"},
        {"other site in the main frame", "https://other.example/", F::MainFrame, false, "GET",
         "hand off https://other.example/"},
        {"other site in a frame", "https://other.example/embed", F::SubFrame, false, "GET", "allow"},
        {"other site, frame unknown, GET", "https://other.example/embed", F::Unknown, false, "GET", "allow"},
        {"other site, frame unknown, POST", "https://other.example/form", F::Unknown, false, "POST",
         "hand off https://other.example/form"},
        {"other site in the main frame, POST", "https://other.example/form", F::MainFrame, false, "POST",
         "hand off https://other.example/form"},
        {"other site in a frame, POST", "https://other.example/form", F::SubFrame, false, "POST", "allow"},
        {"other site in a frame, PUT", "https://other.example/form", F::SubFrame, false, "PUT", "allow"},
        {"other site, frame unknown, no method", "https://other.example/embed", F::Unknown, false, "", "allow"},
        {"other site for a new window", "https://other.example/", F::NewWindow, false, "GET",
         "hand off https://other.example/"},
        {"scheme in capitals, frame", "Http://other.example/embed", F::SubFrame, false, "POST", "allow"},
        {"scheme in capitals, frame unknown", "HTTPS://other.example/embed", F::Unknown, false, "GET", "allow"},
        {"local file, scheme in capitals", "FILE:///etc/passwd", F::MainFrame, false, "GET",
         "refuse FILE:///etc/passwd"},
        {"data, scheme in capitals", "DATA:text/plain,hi", F::SubFrame, false, "GET", "allow"},
        {"mail link", "mailto:team@w.example", F::MainFrame, false, "GET", "hand off mailto:team@w.example"},
        {"phone link in a frame", "tel:+49301234", F::SubFrame, false, "GET", "hand off tel:+49301234"},
        {"mail link, frame unknown", "mailto:a@b.example", F::Unknown, false, "GET", "hand off mailto:a@b.example"},
        {"download attribute, other host", "https://other.example/f.pdf", F::MainFrame, true, "GET", "download"},
        {"download attribute, data", "data:text/plain,hi", F::MainFrame, true, "GET", "download"},
        {"blank", "about:blank", F::SubFrame, false, "GET", "allow"},
        {"data", "data:text/html,%3Cp%3Ehi", F::MainFrame, false, "GET", "allow"},
        {"blob", "blob:https://w.example/1234", F::Unknown, false, "GET", "allow"},
        {"local file", "file:///etc/passwd", F::MainFrame, false, "GET", "refuse file:///etc/passwd"},
        {"local file in a frame", "file:///home/anna/x.desktop", F::SubFrame, false, "GET",
         "refuse file:///home/anna/x.desktop"},
        {"local file, scheme in mixed case", "File:///tmp/x", F::Unknown, false, "GET", "refuse File:///tmp/x"},
        {"other site in a frame, scheme in capitals", "HTTPS://other.example/embed", F::SubFrame, false, "GET",
         "allow"},
        {"blank in capitals", "About:blank", F::SubFrame, false, "GET", "allow"},
        {"sign-in path", "https://w.example/auth/google/start", F::MainFrame, false, "GET",
         "sign in /auth/google/start"},
        {"sign-in path with query", "https://w.example/auth/microsoft/start?next=%2Finbox", F::MainFrame, false, "GET",
         "sign in /auth/microsoft/start?next=%2Finbox"},
        {"sign-in path with empty query", "https://w.example/auth/google/workspace?", F::MainFrame, false, "GET",
         "sign in /auth/google/workspace"},
        {"sign-in path with trailing slash", "https://w.example/auth/google/start/", F::MainFrame, false, "GET",
         "sign in /auth/google/start"},
        {"sign-in path percent-encoded", "https://w.example/auth/google/%73tart", F::MainFrame, false, "GET",
         "sign in /auth/google/start"},
        {"sign-in path in other case is a page", "https://w.example/auth/Google/start", F::MainFrame, false, "GET",
         "allow"},
        {"sign-in path of another host", "https://other.example/auth/google/start", F::MainFrame, false, "GET",
         "hand off https://other.example/auth/google/start"},
    };
    // The braces fill the action by position: address, frame, download flag, method.
    for (const auto& c : cases) {
        EXPECT_EQ(describe(decideNavigation({c.url, c.frame, c.download, c.method}, host)), c.expected) << c.name;
    }
}

// Judges what the server sent back, when the content type and disposition are known. This is also
// where another site's main document is caught if it was let through as a navigation with an
// unknown frame.
TEST(NavigationPolicyTest, Responses)
{
    struct Case {
        const char* name;
        // Filled by position. The third value is the content disposition, the fourth tells whether
        // the type can be shown, and the last whether this is the main document.
        NavigationResponse response;
        std::string expected;
    };
    // Two things lead to a download: a disposition of attachment, in any case and with or without
    // a file name, or a type that cannot be shown. Another site is allowed in a frame and handed
    // off as the main document.
    const Case cases[] = {
        {"shown page", {"https://w.example/x", true, std::nullopt, true, true}, "allow"},
        {"attachment", {"https://w.example/att/1", true, "attachment; filename=\"a.pdf\"", true, false}, "download"},
        {"attachment in capitals", {"https://w.example/att/1", true, "ATTACHMENT", true, true}, "download"},
        {"inline and showable", {"https://w.example/f.pdf", true, "inline", true, false}, "allow"},
        {"a type that cannot be shown", {"https://w.example/a.zip", true, std::nullopt, false, false}, "download"},
        {"another site in a frame", {"https://other.example/embed", true, std::nullopt, true, false}, "allow"},
        {"another site as the main document",
         {"https://other.example/", true, std::nullopt, true, true},
         "hand off https://other.example/"},
        {"a blank main document", {"about:blank", false, std::nullopt, true, true}, "allow"},
        {"another site as the main document, scheme in capitals",
         {"HTTPS://other.example/", true, std::nullopt, true, true},
         "hand off HTTPS://other.example/"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(decideResponse(c.response, host)), c.expected) << c.name;
}

// No row expects a plain allow, since a second window is not opened: the service's own page loads
// in the existing one.
TEST(NavigationPolicyTest, NewWindows)
{
    struct Case {
        const char* name;
        std::optional<std::string> url;
        std::string expected;
    };
    // The host is checked before the path, so an att segment on another host is handed off, not
    // downloaded. On the own host att counts at any depth, and downloads is matched as a prefix,
    // which is why downloads-archiv qualifies too.
    const Case cases[] = {
        {"no address", std::nullopt, "cancel"},
        {"attachment at any depth", "https://w.example/akte/7/att/rechnung.pdf", "download and open"},
        {"download prefix", "https://w.example/downloads-archiv", "download and open"},
        {"own page", "https://w.example/vorzimmer", "load here"},
        {"outside", "https://other.example/", "hand off https://other.example/"},
        {"outside attachment", "https://other.example/att/x", "hand off https://other.example/att/x"},
        {"local file", "file:///tmp/x", "refuse file:///tmp/x"},
        {"local file, scheme in capitals", "FILE:///tmp/x", "refuse FILE:///tmp/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(decideNewWindow(c.url, host)), c.expected) << c.name;
}

// The first address dropped after one handed over gets a verdict of its own, so that the caller
// can log once for a whole burst.
TEST(HandOffPaceTest, AddressesWithinASecondOfTheOneBeforeBelongToTheSameClick)
{
    using V = HandOffPace::Verdict;
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        std::vector<int> at; // milliseconds after the start at which addresses come
        std::vector<V> expected;
    };
    // The edge lies at exactly 1000 ms: a gap of 999 is dropped, a gap of 1000 is handed over. In
    // the steady stream the first three gaps are 900 each and the last, from 2700 to 3700, is
    // 1000, so only that one passes again.
    const Case cases[] = {
        {"one", {0}, {V::HandOff}},
        {"a burst", {0, 0, 1, 5}, {V::HandOff, V::DropFirst, V::Drop, V::Drop}},
        {"two clicks", {0, 1000}, {V::HandOff, V::HandOff}},
        {"just within the second", {0, 999}, {V::HandOff, V::DropFirst}},
        // The second counts from the address before, dropped or not: a stream stays dropped.
        {"a steady stream", {0, 900, 1800, 2700, 3700}, {V::HandOff, V::DropFirst, V::Drop, V::Drop, V::HandOff}},
        {"a burst after a pause", {0, 1, 2000, 2001}, {V::HandOff, V::DropFirst, V::HandOff, V::DropFirst}},
    };
    for (const auto& c : cases) {
        // A new object for each row, since it remembers the address before.
        HandOffPace pace;
        // The clock's zero point. The first address must pass even here, so an object without
        // history may not treat zero as the time of an earlier address.
        const TimePoint start {};
        std::vector<V> got;
        for (int at : c.at) got.push_back(pace.admit(start + milliseconds(at)));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

} // namespace
} // namespace orvanta
