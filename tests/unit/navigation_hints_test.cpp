// The hints that say which frame a navigation is for, without a page: the engine's messages are
// stood in for by the hints they would be read into.
#include "fakes/frame_target_names.h"
#include "window/navigation_hints.h"
#include "window/navigation_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace orvanta {
namespace {

using testing::describe;

// Each case starts with an empty book, notes its hints at set times and then asks take one or more
// times. take answers with the frame of the oldest hint that fits and uses that hint up; Unknown
// means that none fits.
TEST(NavigationHintsTest, AHintSpeaksOnlyForItsOwnNavigationAndOnlyOnce)
{
    using namespace std::chrono_literals;
    // All times are passed in and counted from this made-up start, so the lifetime of a hint is
    // tested without waiting.
    const auto start = NavigationHints::Clock::time_point {} + 1h;
    const auto hint = [](FrameTarget frame, std::string url, std::string method = "GET", bool anyQuery = false,
                         bool withdrawn = false) {
        return NavigationHint {frame, std::move(url), std::move(method), anyQuery, withdrawn};
    };
    constexpr auto M = FrameTarget::MainFrame;
    constexpr auto S = FrameTarget::SubFrame;
    const std::string away = "https://other.example/confirm?t=1";
    struct Case {
        const char* name;
        // Each hint comes with the time at which it is noted, counted from the start. A withdrawal
        // is noted in the same way, as a hint with its last flag set.
        std::vector<std::pair<std::chrono::milliseconds, NavigationHint>> notes;
        std::chrono::milliseconds decidedAt;
        std::string url;
        std::string method;
        std::vector<FrameTarget> expected; // one decision each, in turn
    };
    // A hint counts at 999 ms and no longer at 1000 ms. In the last case the first hint is 1200 ms
    // old and gone, the second only 700 ms old. Fragments are ignored, and the case of the scheme
    // and of the method does not matter, but that of the host does. With anyQuery set, "/confirm"
    // also fits "/confirm?t=1"; without it the query must be equal. A withdrawal cancels a hint of
    // its own frame, so an older one from the other frame stays.
    const Case cases[] = {
        {"the main frame", {{0ms, hint(M, away)}}, 5ms, away, "GET", {M, FrameTarget::Unknown}},
        {"a frame", {{0ms, hint(S, away, "POST")}}, 5ms, away, "POST", {S}},
        {"nothing announced", {}, 0ms, away, "GET", {FrameTarget::Unknown}},
        {"another address",
         {{0ms, hint(M, away)}},
         5ms,
         "https://other.example/confirm?t=2",
         "GET",
         {FrameTarget::Unknown}},
        {"another method", {{0ms, hint(M, away)}}, 5ms, away, "POST", {FrameTarget::Unknown}},
        {"method in other case", {{0ms, hint(S, away, "post")}}, 5ms, away, "POST", {S}},
        {"just alive", {{0ms, hint(M, away)}}, 999ms, away, "GET", {M}},
        {"expired", {{0ms, hint(M, away)}}, 1000ms, away, "GET", {FrameTarget::Unknown}},
        {"fragment", {{0ms, hint(M, away + "#oben")}}, 5ms, away, "GET", {M}},
        {"scheme in capitals", {{0ms, hint(M, "HTTPS://other.example/confirm?t=1")}}, 5ms, away, "GET", {M}},
        {"host in other case is another address",
         {{0ms, hint(M, "https://Other.example/confirm?t=1")}},
         5ms,
         away,
         "GET",
         {FrameTarget::Unknown}},
        {"a form's fields replace the query",
         {{0ms, hint(M, "https://other.example/confirm", "GET", true)}},
         5ms,
         away,
         "GET",
         {M}},
        {"a sent form keeps its query",
         {{0ms, hint(M, "https://other.example/confirm", "POST")}},
         5ms,
         away,
         "POST",
         {FrameTarget::Unknown}},
        {"withdrawn",
         {{0ms, hint(M, away)}, {1ms, hint(M, away, "GET", false, true)}},
         5ms,
         away,
         "GET",
         {FrameTarget::Unknown}},
        {"withdrawn for the frame that announced it",
         {{0ms, hint(S, away)}, {1ms, hint(M, away)}, {2ms, hint(M, away, "GET", false, true)}},
         5ms,
         away,
         "GET",
         {S, FrameTarget::Unknown}},
        {"one decision each, oldest first", {{0ms, hint(M, away)}, {1ms, hint(S, away)}}, 5ms, away, "GET", {M, S}},
        {"the older one expired",
         {{0ms, hint(M, away)}, {500ms, hint(S, away)}},
         1200ms,
         away,
         "GET",
         {S, FrameTarget::Unknown}},
    };
    for (const auto& c : cases) {
        NavigationHints hints;
        for (const auto& [at, note] : c.notes) hints.note(note, start + at);
        for (const FrameTarget expected : c.expected) {
            // All decisions of a case are taken at the same time, so a second answer that differs
            // from the first comes from the hint having been used and not from its age. describe
            // makes a failure show names.
            EXPECT_EQ(describe(hints.take(c.url, c.method, start + c.decidedAt)), describe(expected)) << c.name;
        }
    }

    // A page announcing without end cannot grow the book: the oldest go first.
    NavigationHints hints;
    // The loop includes the capacity itself and so notes one hint more than the book holds. All
    // have the same time, so none can be missing through age.
    for (size_t i = 0; i <= NavigationHints::capacity; ++i) hints.note(hint(M, away + std::to_string(i)), start);
    EXPECT_EQ(hints.take(away + "0", "GET", start), FrameTarget::Unknown);
    // Only the very first hint had to make room; the second is still there.
    EXPECT_EQ(hints.take(away + "1", "GET", start), M);
}

TEST(NavigationHintsTest, OnlyWellFormedAnnouncementsAreRead)
{
    using Json = nlohmann::json;
    const Json valid = {{"frame", "main"}, {"url", "https://other.example/"}, {"method", "GET"}};
    // Changes one field of a valid announcement, so that a refusal can only be due to that field.
    // The valid body itself stays as it is.
    const auto with = [&](const char* name, Json value) {
        Json body = valid;
        body[name] = std::move(value);
        return body;
    };
    const auto without = [&](const char* name) {
        Json body = valid;
        body.erase(name);
        return body;
    };
    // The url has to be a text that is not empty, and the frame one of the known names. A null
    // frame is refused here because this body asks for no download; the next test has accepted
    // examples with one.
    const Json cases[] = {
        Json(),
        Json("main"),
        Json::array(),
        with("frame", "top"),
        with("frame", 1),
        without("frame"),
        with("url", ""),
        without("url"),
        with("method", nullptr),
        // No frame is a hint only for a download link.
        with("frame", nullptr),
    };
    for (const auto& body : cases) EXPECT_FALSE(NavigationHint::read(body)) << body.dump();

    // Flags that are absent count as false.
    const auto read = NavigationHint::read(with("frame", "sub"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->frame, FrameTarget::SubFrame);
    EXPECT_FALSE(read->anyQuery || read->withdrawn);
    // "u:x" is enough as an address: reading asks for a text and leaves it to the later comparison
    // whether any navigation fits it.
    const auto form = NavigationHint::read(
        Json {{"frame", "main"}, {"url", "u:x"}, {"method", "GET"}, {"anyQuery", true}, {"withdrawn", true}});
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->anyQuery && form->withdrawn);
    // A flag is a yes only as true.
    const auto odd = NavigationHint::read(Json {
        {"frame", "main"}, {"url", "u:x"}, {"method", "GET"}, {"anyQuery", "yes"}, {"withdrawn", 1}, {"download", {}}});
    ASSERT_TRUE(odd);
    // A text, a number and an empty value all leave the flag off, yet the announcement as a whole
    // is still accepted.
    EXPECT_FALSE(odd->anyQuery || odd->withdrawn || odd->download);
}

// The engine's decision never says that a link asked for a download; its announcement does.
TEST(NavigationHintsTest, ALinksDownloadAttributeReachesThePolicy)
{
    using Json = nlohmann::json;
    const auto now = NavigationHints::Clock::time_point {} + std::chrono::hours(1);
    // The policy takes this address for a sign-in when nothing else is known, so the answer
    // "download" can only come from the hint.
    const std::string signIn = "https://w.example/auth/google/start?next=%2Finbox";
    struct Case {
        const char* name;
        Json announced; // null: nothing announced
        std::string url;
        bool download;
        const char* decided;
        FrameTarget target = FrameTarget::Unknown; // as the engine asks
    };
    // The same address appears with and without the download flag, which leaves the flag as the
    // only difference. A null frame is accepted together with the flag. The plain link to a new
    // window has a null frame and no flag, so its announcement is not read at all and the policy
    // decides by the address alone.
    const Case cases[] = {
        {"a download link to a sign-in path",
         {{"frame", "main"}, {"url", signIn}, {"method", "GET"}, {"download", true}},
         signIn,
         true,
         "download"},
        {"a plain link to it", {{"frame", "main"}, {"url", signIn}, {"method", "GET"}}, signIn, false, "sign-in"},
        {"a download link in a frame of another host",
         {{"frame", "sub"}, {"url", "mailto:x@other.example"}, {"method", "GET"}, {"download", true}},
         "mailto:x@other.example",
         true,
         "download"},
        {"an announcement of another address",
         {{"frame", "main"}, {"url", signIn + "x"}, {"method", "GET"}, {"download", true}},
         signIn,
         false,
         "sign-in"},
        {"not a yes",
         {{"frame", "main"}, {"url", signIn}, {"method", "GET"}, {"download", "yes"}},
         signIn,
         false,
         "sign-in"},
        {"nothing announced", nullptr, signIn, false, "sign-in"},
        // A link to a new window or to a frame known by its name: the frame cannot be told.
        {"a download link to another target",
         {{"frame", nullptr}, {"url", signIn}, {"method", "GET"}, {"download", true}},
         signIn,
         true,
         "download"},
        {"a new window's download link",
         {{"frame", nullptr}, {"url", signIn}, {"method", "GET"}, {"download", true}},
         signIn,
         true,
         "download",
         FrameTarget::NewWindow},
        {"a new window's plain link is not announced",
         {{"frame", nullptr}, {"url", signIn}, {"method", "GET"}},
         signIn,
         false,
         "sign-in",
         FrameTarget::NewWindow},
    };
    for (const auto& c : cases) {
        NavigationHints hints;
        // Where nothing was announced or the announcement cannot be read, the book stays empty and
        // complete finds nothing to add.
        if (const auto hint = NavigationHint::read(c.announced)) hints.note(*hint, now);
        NavigationAction action {c.url, c.target};
        // Fills the action in place, so it has to come before the policy is asked.
        hints.complete(action, now);
        // A hint that cannot name its frame may add the download, but it must not overwrite a
        // target the engine already knows.
        if (c.target == FrameTarget::NewWindow) {
            EXPECT_EQ(action.target, FrameTarget::NewWindow) << c.name;
        }
        EXPECT_EQ(action.download, c.download) << c.name;
        const auto decision = decideNavigation(action, "w.example");
        // Any other decision becomes "other", which no case expects, so an unforeseen kind fails
        // with a readable text.
        const char* decided = std::holds_alternative<Navigate::Download>(decision) ? "download"
            : std::holds_alternative<Navigate::SignIn>(decision)                   ? "sign-in"
                                                                                   : "other";
        // Compares the characters; EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(decided, c.decided) << c.name;
        // The hint is used up: the next navigation to the address is no download.
        NavigationAction again {c.url};
        // Asked at the same time as before, so the hint cannot have expired; only its use explains
        // why it no longer counts.
        hints.complete(again, now);
        EXPECT_FALSE(again.download) << c.name;
    }
}

} // namespace
} // namespace orvanta
