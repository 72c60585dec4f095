/*
 * Plays the opening of a page in the main window from start to end, on a fake web view and a clock
 * that moves only when told to. An opening shows the overlay, then either asks the page's router
 * or loads the target; once the page has arrived, the window polls its readiness and asks for its
 * own indicator, and the opening ends there, on the page's report or at the 15 s limit. Scripts
 * wait in a queue until a test answers the oldest, so the order of answers is part of each case.
 * Later tests cover tracing, the offline page with its retries, and the prompt.
 */
#include "fakes/core_fixture.h"
#include "window/main_window.h"
#include "window/opening_line.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string_view>

namespace orvanta {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using testing::FakeWebView;

// Without a slash at the end, because the helpers and tests append paths that begin with one.
constexpr const char* base = "https://w.example";

// A main window on fakes, with helpers that play the engine's and the page's part.
class OpeningTest : public testing::CoreFixture {
public:
    // Settings come before the window, which is created with them. What creation itself loads and
    // logs is cleared afterwards, so that each test counts from zero. One test calls this again
    // for each of its rows.
    void SetUp() override
    {
        settings.values["BaseURL"] = base;
        controller = MainWindow::create(ports());
        // A page other than the cases overview, so that an opening loads its target instead of
        // asking the router first.
        web().url = std::string(base) + "/vorzimmer?source=mac";
        web().loads.clear();
        log.lines.clear();
    }

    // Valid only while the desktop holds the view; tests that drop it must not call this
    // afterwards.
    FakeWebView& web() { return *desktop.webView; }
    testing::FakeOverlayView& overlayView() { return desktop.window->overlay; }

    // What the engine reports for a full load that has arrived.
    void commit(const std::string& path = "/arbeitsplatz?v=1") { web().commit(std::string(base) + path); }
    // The oldest script still unanswered, or an empty string if none waits.
    std::string waitingScript() const
    {
        return desktop.webView->scripts.empty() ? "" : desktop.webView->scripts.front().script;
    }
    // Plays a message from a page; the default host is the service's own.
    void message(Json body, const std::string& host = "w.example") { web().postMessage(host, std::move(body)); }

    // Keeps only the lines the parser of opening lines accepts, so trace lines in the same log do
    // not count.
    std::vector<std::string> openLines() const
    {
        std::vector<std::string> out;
        for (const auto& line : log.lines)
            if (parseOpeningLine(line)) out.push_back(line);
        return out;
    }
    // A setting that was never written counts as no timings.
    std::vector<std::string> timings() const
    {
        std::vector<std::string> out;
        if (settings.values.contains("OpenTimings"))
            for (const auto& entry : settings.values["OpenTimings"]) out.push_back(entry);
        return out;
    }

    // Two tests let go of it to play a window that is gone while a script or a timer is still
    // pending.
    std::shared_ptr<MainWindow> controller;
};

// Each case plays a sequence of events against a fresh window and checks what was logged and
// stored and what the overlay and the pill show at the end.
struct Sequence {
    // Also becomes the test's name, so two sequences must differ in more than punctuation.
    const char* name;
    // Gets the fixture as an argument because the table exists before any fixture does. An ASSERT
    // inside returns only from this function; the checks at the end of the test still run.
    std::function<void(OpeningTest&)> play;
    // The exact opening lines in order; their number must also equal the number of stored timings.
    std::vector<std::string> logged;
    bool overlayVisible;
    std::string pill; // empty: the pill is hidden
};

// Without this, googletest would print the parameter as raw bytes when a test fails.
void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

// Test names are identifiers: the sentence in camel case, without its punctuation.
std::string nameOf(const ::testing::TestParamInfo<Sequence>& info)
{
    std::string name;
    // True at the start as well, so the first letter is raised like that of each later word.
    bool wordStart = true;
    for (const char c : std::string_view(info.param.name)) {
        // The character functions are undefined for negative values, which a plain char can hold.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'') continue; // "page's" is one word
        // A separator only sets the flag, so several in a row, such as a comma and a space, still
        // start one word. "10 s after" becomes "10SAfter", since a digit is unchanged by the
        // raising.
        if (!std::isalnum(byte)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
        wordStart = false;
    }
    return name;
}

// The usual run of a loaded page is commit, then an answer to the readiness poll, then an answer
// to the question whether the page shows its own indicator. False to the second question ends the
// opening, true leaves it to the page to report.
const Sequence sequences[] = {
    {"a page without its own indicator ends when it is ready",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         // Only such steps move the clock, so the 300 ms in the logged line come from here.
         t.scheduler.advance(300ms);
         t.commit();
         t.web().answerValue("interactive"); // the first readiness poll
         t.web().answerValue(false); // no indicator on the page
     },
     {"Orvanta öffnen: 300 ms (geladen, Seite fertig)"},
     false,
     ""},
    {"a page with its own indicator takes over and reports the case open",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         t.commit();
         t.web().answerValue("complete");
         // The page takes over: from here the opening waits for its message.
         t.web().answerValue(true);
         // The logged time counts from the call to open, not from the handover.
         t.scheduler.advance(1200ms);
         t.message({{"action", "opened"}, {"ok", true}});
     },
     {"Orvanta öffnen: 1200 ms (geladen, Vorgang offen)"},
     false,
     ""},
    {"the page reports that it could not open the case",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=2", "");
         t.commit();
         t.web().answerValue("complete");
         t.web().answerValue(true);
         // A report of failure ends the opening just as success does, only with another result.
         t.message({{"action", "opened"}, {"ok", false}});
     },
     {"Orvanta öffnen: 0 ms (geladen, Seite meldet: nicht geöffnet)"},
     false,
     ""},
    {"the router of the cases overview opens the case without a reload",
     [](OpeningTest& t) {
         // On the cases overview the window first asks the page's router by script.
         t.web().url = std::string(base) + "/vorgaenge";
         t.controller->open("/arbeitsplatz?v=3", "Mahnung");
         // The router took the address, so no load follows and the line says "ohne Neuladen".
         t.web().answerValue(true);
         t.scheduler.advance(250ms);
         t.message({{"action", "opened"}, {"ok", true}});
     },
     {"Orvanta öffnen: 250 ms (ohne Neuladen, Vorgang offen)"},
     false,
     ""},
    {"\"opened\" while no opening runs logs nothing",
     [](OpeningTest& t) {
         t.message({{"action", "opened"}, {"ok", true}});
     },
     {},
     false,
     ""},
    {"an opening nobody ends runs into the limit and shows the notice",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         t.commit();
         t.web().answerValue("complete");
         t.web().answerValue(true); // handed over to a page that never reports
         // The limit counts from the opening, not from the page's arrival or the handover.
         t.scheduler.advance(15s);
     },
     {"Orvanta öffnen: 15000 ms (geladen, Zeitgrenze 15 s)"},
     false,
     "Das dauert länger als üblich"},
    {"the notice goes after six seconds",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         // Fifteen seconds to the limit and six more for the notice, whose own timer starts only
         // during this step. The page never arrived here: "geladen" in the line names the way
         // taken, not a finished load.
         t.scheduler.advance(21s);
     },
     {"Orvanta öffnen: 15000 ms (geladen, Zeitgrenze 15 s)"},
     false,
     ""},
    {"a second opening 10 s after the first replaces it, limit counted anew",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Eins");
         t.scheduler.advance(10s);
         t.controller->open("/arbeitsplatz?v=2", "Zwei");
         // Twenty seconds after the first opening, its limit would have passed at fifteen. The
         // second has run for only ten, so nothing may be logged yet.
         t.scheduler.advance(10s);
         ASSERT_TRUE(t.openLines().empty()) << "the first opening is never logged";
         t.scheduler.advance(5s);
     },
     {"Orvanta öffnen: 15000 ms (geladen, Zeitgrenze 15 s)"},
     false,
     "Das dauert länger als üblich"},
    {"a readiness poll whose script fails polls again",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         t.commit();
         // A failed poll counts as not ready, and the next one comes only after the pause.
         t.web().answerError();
         ASSERT_TRUE(t.web().scripts.empty());
         t.scheduler.advance(200ms);
         ASSERT_EQ(t.waitingScript(), "document.readyState") << "one poll per 0.2 s";
         t.web().answerValue(42); // not a string: still not ready
         t.scheduler.advance(200ms);
         t.web().answerValue("interactive");
         t.web().answerError(); // the indicator script fails: the page counts as ready
     },
     {"Orvanta öffnen: 400 ms (geladen, Seite fertig)"},
     false,
     ""},
    {"a load that fails before anything arrives shows the offline page",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         // The first argument tells that the load failed before any document arrived, which is
         // when the offline page applies.
         t.web().fail(true,
                      {NavigationError::Kind::Other, "WebKitNetworkError", 399, "Could not connect",
                       "https://w.example/arbeitsplatz?v=1"});
     },
     {"Orvanta öffnen: 0 ms (geladen, keine Verbindung)"},
     false,
     ""},
    {"a cancelled or interrupted load leaves the opening running",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         // Neither of these two kinds ends the opening, since another load may follow: nothing is
         // logged and the overlay is still up at the end.
         t.web().fail(true,
                      {NavigationError::Kind::Cancelled, "WebKitNetworkError", 302, "cancelled",
                       "https://w.example/arbeitsplatz?v=1"});
         t.web().fail(true,
                      {NavigationError::Kind::Interrupted, "WebKitPolicyError", 102, "interrupted",
                       "https://w.example/arbeitsplatz?v=1"});
     },
     {},
     true,
     ""},
    {"an opening that replaces a load under way waits for its own page",
     [](OpeningTest& t) {
         t.web().loading = true; // the start page, or a slow page, is still on its way
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         t.scheduler.advance(40ms);
         // The old load's end is reported after the opening began. Taken for the opening's own
         // page, it would start the readiness polls too early.
         t.web().replaceLoad(std::string(base) + "/test/slow?first=3000");
         ASSERT_TRUE(t.web().scripts.empty()) << "the replaced load's finish is no page of this opening";
         ASSERT_TRUE(t.controller->isOpening());
         // Together with the 40 ms before and the 400 ms after, this gives the 500 ms in the line.
         t.scheduler.advance(60ms);
         t.commit();
         t.web().answerValue("interactive");
         t.web().answerValue(true); // the case page shows its own indicator
         t.scheduler.advance(400ms);
         t.message({{"action", "opened"}, {"ok", true}});
     },
     {"Orvanta öffnen: 500 ms (geladen, Vorgang offen)"},
     false,
     ""},
    {"the finish of a load under way when the opening began leaves it running",
     [](OpeningTest& t) {
         t.web().loading = true; // the start page is still loading its parts
         t.controller->open("/inbox", "Posteingang");
         // This finish comes before any start was reported for the opening's own load, so it must
         // belong to the page before.
         t.web().finish(); // the start page is done, before the opening's own load has started
         ASSERT_TRUE(t.web().scripts.empty()) << "the start page is no page of this opening";
         ASSERT_TRUE(t.controller->isOpening());
         t.scheduler.advance(200ms);
         // From this start on, commit and finish belong to the opening.
         t.web().report([](WebViewDelegate& d) { d.didStartNavigation(); });
         t.commit("/inbox");
         t.web().answerValue("interactive"); // the first readiness poll
         t.web().answerValue(false); // no indicator on the page
     },
     {"Orvanta öffnen: 200 ms (geladen, Seite fertig)"},
     false,
     ""},
    {"a readiness chain of an earlier opening stops when a newer one begins",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Eins");
         t.commit("/arbeitsplatz?v=1");
         t.web().answerValue("loading"); // the first opening's poll 0: polls again in 0.2 s
         // The first opening's next poll is already scheduled at this point, so the timer must
         // find out for itself that its opening has been replaced.
         t.controller->open("/arbeitsplatz?v=2", "Zwei");
         t.scheduler.advance(200ms);
         ASSERT_TRUE(t.web().scripts.empty()) << "the old chain asks nothing for the new opening";
         // The second opening began before the clock moved, so its time is 200 plus 100 ms.
         t.scheduler.advance(100ms);
         t.commit("/arbeitsplatz?v=2");
         t.web().answerValue("interactive");
         t.web().answerValue(false);
     },
     {"Orvanta öffnen: 300 ms (geladen, Seite fertig)"},
     false,
     ""},
    {"a failure after the page arrived ends the opening",
     [](OpeningTest& t) {
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         t.commit();
         // The same kind of error that is ignored before arrival ends the opening once a document
         // is there.
         t.web().fail(false,
                      {NavigationError::Kind::Cancelled, "WebKitNetworkError", 302, "cancelled",
                       "https://w.example/arbeitsplatz?v=1"});
     },
     {"Orvanta öffnen: 0 ms (geladen, Fehler)"},
     false,
     ""},
    {"the previous page's late readiness answers leave a newer opening running",
     [](OpeningTest& t) {
         t.controller->open("/inbox", "Posteingang");
         t.commit("/inbox");
         t.web().finish(); // asks the page for its indicator; the answer is still on its way
         // The unanswered poll and the question about the indicator, both put to the inbox.
         ASSERT_EQ(t.web().scripts.size(), 2u);
         t.controller->open("/arbeitsplatz?v=1", "Angebot");
         // Both answers come after the newer opening began. Either one, if counted, would push it
         // on or end it before its own page arrived.
         t.web().answerValue("complete"); // the poll of the inbox
         t.web().answerValue(false); // the inbox has no indicator
         ASSERT_TRUE(t.controller->isOpening());
         t.scheduler.advance(100ms);
         t.commit();
         t.web().answerValue("interactive");
         t.web().answerValue(false);
     },
     {"Orvanta öffnen: 100 ms (geladen, Seite fertig)"},
     false,
     ""},
    {"a late router answer after a newer opening does nothing",
     [](OpeningTest& t) {
         t.web().url = std::string(base) + "/vorgaenge";
         t.controller->open("/arbeitsplatz?v=1", "Eins");
         t.controller->open("/arbeitsplatz?v=2", "Zwei");
         // The oldest script is the first opening's. A false answer normally makes the window load
         // the target, which here would bring up the replaced page.
         t.web().answerValue(false); // the first opening's router: too late to load its target
         ASSERT_TRUE(t.web().loads.empty());
         t.web().answerValue(false); // the second's: falls back to a load
         ASSERT_EQ(t.web().loads.size(), 1u);
         ASSERT_EQ(t.web().loads[0].url, std::string(base) + "/arbeitsplatz?v=2");
     },
     {},
     true,
     ""},
};

// Joins the fixture with the parameter, so that a sequence can be played on the test object
// itself.
class OpeningSequenceTest : public OpeningTest, public ::testing::WithParamInterface<Sequence> { };

TEST_P(OpeningSequenceTest, EndsWithWhatIsLoggedStoredAndShown)
{
    const Sequence& sequence = GetParam();
    sequence.play(*this);
    // The overlay hides only once its fade has ended, and the fake leaves that step to the test.
    overlayView().endFade();
    EXPECT_EQ(openLines(), sequence.logged);
    EXPECT_EQ(timings().size(), sequence.logged.size()) << "one stored timing per logged opening";
    EXPECT_EQ(!controller->loadingOverlay().isHidden(), sequence.overlayVisible);
    // A hidden pill counts as empty whatever text it still holds.
    EXPECT_EQ(controller->hintPill().isHidden() ? "" : controller->hintPill().text(), sequence.pill);
    if (!sequence.pill.empty()) {
        EXPECT_EQ(desktop.window->pill.announcements.back(), sequence.pill) << "each notice is announced";
    }
}

// Makes one test out of each sequence, so a failing one can be run by its name.
INSTANTIATE_TEST_SUITE_P(Openings, OpeningSequenceTest, ::testing::ValuesIn(sequences), nameOf);

// Nothing is reported by the engine here: overlay, window and load must all follow from the call
// itself.
TEST_F(OpeningTest, AnOpeningShowsTheOverlayAtOnceAndLoadsTheTarget)
{
    controller->open("/arbeitsplatz?v=7&von=mitteilung", "Angebot Dachsanierung");
    EXPECT_TRUE(desktop.window->visible);
    EXPECT_EQ(overlayView().text, "Öffne: Angebot Dachsanierung");
    EXPECT_FALSE(overlayView().hidden);
    EXPECT_TRUE(overlayView().spinning);
    EXPECT_TRUE(overlayView().takesClicks);
    ASSERT_EQ(web().loads.size(), 1u);
    EXPECT_EQ(web().loads[0].url, std::string(base) + "/arbeitsplatz?v=7&von=mitteilung");
    EXPECT_EQ(web().loads[0].timeout, 60s);
}

// The overlay falls back to a general text when there is no title, while the page's own indicator
// then gets an empty string.
TEST_F(OpeningTest, TheOverlayAndIndicatorTextsFollowTheLanguageAndTitle)
{
    struct Case {
        // In order of preference: with en_GB before de the texts are English.
        std::vector<std::string> languages;
        std::string title;
        std::string overlay;
        std::string indicator;
    };
    const Case cases[] = {
        {{"de_DE"}, "Angebot", "Öffne: Angebot", "Öffne: Angebot"},
        {{"de_DE"}, "", "Wird geöffnet \u2026", ""},
        {{"en_GB", "de"}, "Offer", "Opening: Offer", "Opening: Offer"},
        {{"en_US"}, "", "Opening \u2026", ""},
    };
    for (const auto& c : cases) {
        // Changed while the window lives, so the language must be looked up at each opening.
        environment.languages = c.languages;
        // The row before leaves its indicator script unanswered, and it would stand in front of
        // this row's scripts.
        web().scripts.clear();
        controller->open("/arbeitsplatz?v=1", c.title);
        EXPECT_EQ(overlayView().text, c.overlay);
        commit();
        // The answer to the poll brings up the indicator script, which then waits at the front
        // with its text.
        web().answerValue("complete");
        ASSERT_FALSE(web().scripts.empty());
        EXPECT_EQ(web().scripts.front().arguments, (Json {{"t", c.indicator}})) << c.overlay;
    }
}

TEST_F(OpeningTest, TheRouterIsTriedOnlyOnTheLoadedCasesOverviewOfTheService)
{
    struct Case {
        const char* name;
        std::string url;
        bool loading;
        bool routerTried;
    };
    // The path is compared after decoding (%61 is the letter a) and without a trailing slash, but
    // as a whole, so a case below the overview does not match. The page must also have finished
    // loading and lie on the service's host.
    const Case cases[] = {
        {"cases overview", std::string(base) + "/vorgaenge", false, true},
        {"cases overview, path percent-encoded", std::string(base) + "/vorg%61enge", false, true},
        {"cases overview, trailing slash", std::string(base) + "/vorgaenge/", false, true},
        {"overview still loading", std::string(base) + "/vorgaenge", true, false},
        {"a case below the overview", std::string(base) + "/vorgaenge/1", false, false},
        {"front office", std::string(base) + "/vorzimmer", false, false},
        {"another host", "https://other.example/vorgaenge", false, false},
        {"offline page", "about:blank", false, false},
        {"no page yet", "", false, false},
    };
    for (const auto& c : cases) {
        web().url = c.url;
        web().loading = c.loading;
        web().loads.clear();
        web().scripts.clear();
        controller->open("/arbeitsplatz?v=9", "Neun");
        EXPECT_EQ(!web().scripts.empty(), c.routerTried) << c.name;
        // An opening starts with either a script or a load, never both, so the two checks are each
        // other's opposite.
        EXPECT_EQ(web().loads.empty(), c.routerTried) << c.name;
        if (c.routerTried) {
            // The router gets the path with its query but without the host, and the title.
            EXPECT_EQ(web().scripts.front().arguments, (Json {{"p", "/arbeitsplatz?v=9"}, {"t", "Neun"}}));
        }
    }
}

TEST_F(OpeningTest, OnlyTheServicesOwnPagesOpenInTheWindow)
{
    struct Case {
        const char* name;
        std::string reference;
        std::vector<std::string> handedToBrowser;
        // A refused address leaves one log line; one handed to the browser leaves none.
        bool refused;
    };
    const Case cases[] = {
        {"a script", "javascript:fetch('/api/app/badge').then(r=>r.text())", {}, true},
        {"inline data", "data:text/html,<script>alert(1)</script>", {}, true},
        {"a local file", "file:///etc/passwd", {}, true},
        {"another host", "https://other.example/once", {"https://other.example/once"}, false},
        {"another host without a scheme", "//other.example/x", {"https://other.example/x"}, false},
    };
    for (const auto& c : cases) {
        // The router would run the reference in the page: offer it, to see that it is not used.
        web().url = std::string(base) + "/vorgaenge";
        web().loads.clear();
        web().scripts.clear();
        launcher.opened.clear();
        log.lines.clear();
        // Hidden again, so that an address that opens nothing here is seen not to bring the window
        // up either.
        desktop.window->visible = false;
        // Each case another click: addresses for the browser that come closer belong to one.
        scheduler.advance(handOffGap);
        controller->open(c.reference, "x");
        EXPECT_TRUE(web().loads.empty()) << c.name;
        EXPECT_TRUE(web().scripts.empty()) << c.name;
        EXPECT_FALSE(desktop.window->visible) << c.name;
        EXPECT_FALSE(controller->isOpening()) << c.name;
        EXPECT_EQ(launcher.opened, c.handedToBrowser) << c.name;
        if (c.refused) {
            ASSERT_EQ(log.lines.size(), 1u) << c.name;
            // Compares the beginning of the line only; the refused address follows it.
            EXPECT_EQ(log.lines[0].rfind("Orvanta öffnen: keine Seite des Dienstes, nicht geöffnet: ", 0), 0u)
                << c.name;
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.name;
        }
    }
}

// A program on the bus that sends other hosts' addresses one after another gets one browser window
// a second, as a page's click does.
TEST_F(OpeningTest, AddressesForTheBrowserFromOutsideComeAtTheClicksPace)
{
    // No time passes between the calls, so they count as one click. An opening that ends up in the
    // browser does not start a new click, unlike one that loads a page of the service.
    for (int i = 0; i < 30; ++i) controller->open("https://other.example/" + std::to_string(i), "x");
    EXPECT_EQ(launcher.opened, (std::vector<std::string> {"https://other.example/0"}));
    scheduler.advance(handOffGap);
    controller->open("https://other.example/later", "x");
    EXPECT_EQ(launcher.opened.back(), "https://other.example/later");
}

TEST_F(OpeningTest, TimingsKeepTheLastTwentyWithStartTimeWayAndResult)
{
    // One opening more than is kept. The window's own end is called directly, so no page has to be
    // played.
    for (int i = 0; i < 21; ++i) {
        controller->open("/arbeitsplatz?v=1", "Angebot");
        // Each opening lasts 1 ms longer than the one before, which makes it recognisable by its
        // time.
        scheduler.advance(std::chrono::milliseconds(100 + i));
        controller->endLoading(OpeningResult::PageReady);
        scheduler.advance(1s);
    }
    const auto stored = timings();
    ASSERT_EQ(stored.size(), 20u);
    // The time stamp is that of the start. The second opening began 1.1 s after the first, and the
    // last one after 20 pauses of 1 s and 2.19 s of openings, that is at 22.19 s; hence the
    // seconds 01 and 22.
    EXPECT_EQ(stored.front(), "2026-01-31T09:30:01Z 101 ms geladen Seite fertig") << "the first opening is gone";
    EXPECT_EQ(stored.back(), "2026-01-31T09:30:22Z 120 ms geladen Seite fertig");

    settings.values["OpenTimings"] = "not a list";
    controller->open("/arbeitsplatz?v=1", "Angebot");
    controller->endLoading(OpeningResult::PageReady);
    EXPECT_EQ(timings().size(), 1u) << "a value of another type counts as an empty list";
}

TEST_F(OpeningTest, ReadinessPollsAreNumberedBoundedAndTracedEveryTenth)
{
    // The window is created again so that it starts with tracing switched on.
    options.traceOpenings = true;
    controller = MainWindow::create(ports());
    web().url = std::string(base) + "/vorzimmer";
    log.lines.clear();

    controller->open("/arbeitsplatz?v=1", "Angebot");
    web().report([](WebViewDelegate& d) { d.didStartNavigation(); });
    // Shifts the polls: number n runs at 40 + 200n ms.
    scheduler.advance(40ms);
    commit();
    int polls = 0;
    // Ends when a step of 200 ms brings no further poll. Number 74, the 75th, runs at 14840 ms;
    // another would be due at 15040, after the limit.
    while (!web().scripts.empty()) {
        ++polls;
        web().answerValue("loading");
        scheduler.advance(200ms);
    }
    EXPECT_EQ(polls, 75);

    std::vector<std::string> traces;
    for (const auto& line : log.lines)
        if (line.starts_with("Orvanta Laden:")) traces.push_back(line);
    ASSERT_EQ(traces.size(), 2u + 8u); // Start, Dokument da, and polls 0, 10, ..., 70
    // At the start the view still shows the page before, so its path is traced.
    EXPECT_EQ(traces[0], "Orvanta Laden: Start (0 ms, /vorzimmer)");
    // The path is traced without the query the page was loaded with.
    EXPECT_EQ(traces[1], "Orvanta Laden: Dokument da (40 ms, /arbeitsplatz)");
    EXPECT_EQ(traces[2], "Orvanta Laden: readyState loading (40 ms, /arbeitsplatz)");
    // The next traced poll is number 10, at 40 + 10 times 200 ms.
    EXPECT_EQ(traces[3], "Orvanta Laden: readyState loading (2040 ms, /arbeitsplatz)");

    // The 75 polls span the opening's limit, which ends it.
    EXPECT_EQ(openLines(), (std::vector<std::string> {"Orvanta öffnen: 15000 ms (geladen, Zeitgrenze 15 s)"}));
}

TEST_F(OpeningTest, TracingIsOffUnlessAskedForAndThenCoversLoadsOutsideOpenings)
{
    web().report([](WebViewDelegate& d) { d.didStartNavigation(); });
    EXPECT_TRUE(log.lines.empty());

    // The setting switches tracing on just as the option does, and again a new window picks it up.
    settings.values["TraceOpen"] = "YES";
    controller = MainWindow::create(ports());
    // No address yet, to see what the trace puts in its place.
    web().url = "";
    log.lines.clear();
    web().report([](WebViewDelegate& d) {
        d.didStartNavigation();
        d.didReceiveRedirect();
    });
    web().commit("about:blank");
    web().finish();
    web().report([](WebViewDelegate& d) { d.contentProcessDidTerminate(); });
    // Outside an opening there is no start to count from, so the time reads -1. A missing address
    // is traced as a dash, and about:blank by what follows its colon.
    EXPECT_EQ(log.lines,
              (std::vector<std::string> {
                  "Orvanta Laden: Start (-1 ms, -)",
                  "Orvanta Laden: Weiterleitung (-1 ms, -)",
                  "Orvanta Laden: Dokument da (-1 ms, blank)",
                  "Orvanta Laden: fertig (-1 ms, blank)",
                  "Orvanta Laden: Inhaltsprozess beendet (-1 ms, blank)",
              }));
    EXPECT_TRUE(web().scripts.empty()) << "no readiness work outside an opening";
    EXPECT_EQ(web().reloads, 1) << "a crashed page reloads";
}

TEST_F(OpeningTest, TheOfflinePageTellsTheUserInTheirLanguageAndRetriesTheFrontOffice)
{
    // A base with a path of its own: the retry link still leads to the front office at the root of
    // the host.
    settings.values["BaseURL"] = "https://w.example/sub/";
    environment.languages = {"en_US"};
    // The error brings no text, so the sentence on the page must come from its kind.
    web().fail(true,
               {NavigationError::Kind::TimedOut, "WebKitNetworkError", 399, "", "https://w.example/arbeitsplatz?v=1"});
    ASSERT_EQ(web().htmlLoads.size(), 1u);
    EXPECT_NE(web().htmlLoads[0].find("<h1>Can\u2019t reach Orvanta</h1><p>The request timed out.</p>"
                                      "<a href=\"https://w.example/vorzimmer\">Try again</a></div>"),
              std::string::npos);

    // The same window answers in the new language, so it is read at each failure.
    environment.languages = {"de_DE"};
    web().fail(true,
               {NavigationError::Kind::TimedOut, "WebKitNetworkError", 399, "", "https://w.example/arbeitsplatz?v=1"});
    ASSERT_EQ(web().htmlLoads.size(), 2u);
    EXPECT_NE(web().htmlLoads[1].find("<p>Die Anfrage hat zu lange gedauert.</p>"), std::string::npos);
}

// The service comes back while the offline page shows.
class OfflineRetryTest : public OpeningTest {
public:
    // The start page fails to load, and the engine shows the offline page in its place.
    void showOffline()
    {
        web().fail(true,
                   {NavigationError::Kind::Other, "WebKitNetworkError", 1, "Could not connect",
                    std::string(base) + "/vorzimmer?source=mac"});
        // The offline page is a document like any other to the engine, so it reports start, commit
        // and finish for it too. The window must not take these for the service's return.
        web().report([](WebViewDelegate& d) { d.didStartNavigation(); });
        web().commit("about:blank");
        web().finish();
    }
    // The engine starts the load the window asked for.
    void startLoad()
    {
        web().report([](WebViewDelegate& d) { d.didStartNavigation(); });
    }
    // The addresses alone, for tests that do not look at the timeout.
    std::vector<std::string> loadedUrls() const
    {
        std::vector<std::string> out;
        for (const auto& load : desktop.webView->loads) out.push_back(load.url);
        return out;
    }
};

TEST_F(OfflineRetryTest, TheServiceAnsweringLoadsTheStartPageInPlaceOfTheOfflinePage)
{
    showOffline();
    ASSERT_TRUE(controller->showsOfflinePage());
    ASSERT_TRUE(web().loads.empty());

    // Plays the news that the service answers again.
    controller->serviceReachable();
    // The retry asks for the plain start page, without the query of the address that failed.
    ASSERT_EQ(loadedUrls(), (std::vector<std::string> {std::string(base) + "/vorzimmer"}));
    EXPECT_EQ(web().loads[0].timeout, 60s);
    EXPECT_FALSE(controller->isOpening()) << "a retry is a load, not an opening";
    EXPECT_TRUE(desktop.window->overlay.hidden);

    // The page arrives: the window shows the service again, and further answers change nothing.
    startLoad();
    commit("/vorzimmer");
    web().finish();
    EXPECT_FALSE(controller->showsOfflinePage());
    // Long enough that the pause between tries cannot be why the next sign loads nothing.
    scheduler.advance(60s);
    controller->serviceReachable();
    scheduler.advance(60s);
    EXPECT_EQ(web().loads.size(), 1u);
}

// A service that answers every second, or a network that comes and goes, tries the start page
// at most once every five seconds; a sign within the pause is kept for its end.
TEST_F(OfflineRetryTest, TriesComeAtMostEveryFewSeconds)
{
    showOffline();
    controller->serviceReachable();
    ASSERT_EQ(web().loads.size(), 1u);
    // The service was not up yet after all: the offline page again.
    startLoad();
    showOffline();

    // The first try was at 0 s. Two signs at 1 s are kept; at 4.9 s nothing has been loaded yet,
    // and at 5 s one load follows for both.
    scheduler.advance(1s);
    controller->serviceReachable();
    controller->serviceReachable();
    scheduler.advance(3900ms);
    EXPECT_EQ(web().loads.size(), 1u) << "within the pause";
    scheduler.advance(100ms);
    EXPECT_EQ(web().loads.size(), 2u) << "the kept sign, once the pause has passed";
    scheduler.advance(60s);
    EXPECT_EQ(web().loads.size(), 2u) << "one try for all the signs of the pause";

    // Long after the last try, a sign tries at once.
    startLoad();
    showOffline();
    // The last try is 60 s ago, so there is no pause left to wait for.
    controller->serviceReachable();
    EXPECT_EQ(web().loads.size(), 3u);
}

TEST_F(OfflineRetryTest, NothingIsLoadedUnlessTheOfflinePageShows)
{
    struct Case {
        const char* name;
        // Brings the window into the state of the row; it takes the fixture because the rows are
        // built first.
        std::function<void(OfflineRetryTest&)> before;
    };
    const Case cases[] = {
        {"the start page showing", [](OfflineRetryTest& t) { t.commit("/vorzimmer?source=mac"); }},
        {"the user opened a page from the offline page",
         [](OfflineRetryTest& t) {
             t.showOffline();
             t.controller->open("/inbox", "Posteingang");
             t.startLoad();
             t.commit("/inbox");
             t.web().finish();
         }},
        {"a try pending when the user's page arrived",
         [](OfflineRetryTest& t) {
             t.showOffline();
             t.controller->serviceReachable();
             t.startLoad();
             t.showOffline();
             t.controller->serviceReachable(); // kept for the end of the pause
             t.controller->open("/inbox", "Posteingang");
             t.startLoad();
             t.commit("/inbox");
             t.web().finish();
         }},
        {"a load under way from the offline page",
         [](OfflineRetryTest& t) {
             t.showOffline();
             t.controller->open("/inbox", "Posteingang");
             t.startLoad();
             // The offline page still shows, but the user's load is on its way, and a retry would
             // replace it.
             t.web().loading = true;
         }},
    };
    for (const auto& c : cases) {
        // Each row starts with a window of its own.
        SetUp();
        c.before(*this);
        // The rows load pages themselves, so only loads beyond this number are retries.
        const size_t loads = web().loads.size();
        // Longer than the pause of five seconds, so a sign kept from before would come due here.
        // The new sign and the second wait cover a retry at once and a delayed one.
        scheduler.advance(10s);
        controller->serviceReachable();
        scheduler.advance(10s);
        EXPECT_EQ(web().loads.size(), loads) << c.name;
    }
}

TEST_F(OpeningTest, ThePromptOpensInThePageOrByLoadingItsPage)
{
    controller->openCommand();
    EXPECT_TRUE(desktop.window->visible);
    EXPECT_FALSE(controller->isOpening()) << "no opening and no overlay for the prompt";
    EXPECT_TRUE(overlayView().hidden);
    // Answering also returns the script, so its text is checked in the same step.
    EXPECT_EQ(web().answerValue(true).script, "window.OrvantaOmni ? (OrvantaOmni.open({}), true) : false");
    EXPECT_TRUE(web().loads.empty());

    // Only a true boolean means that the prompt opened. False, a failed script and the string
    // "true" each fall back to loading the page that opens it.
    for (const auto& answer : {ScriptResult {true, false, {}}, ScriptResult {false, nullptr, "TypeError"},
                               ScriptResult {true, "true", {}}}) {
        web().loads.clear();
        controller->openCommand();
        web().answer(answer);
        ASSERT_EQ(web().loads.size(), 1u);
        EXPECT_EQ(web().loads[0].url, std::string(base) + "/vorzimmer?omni=1");
    }

    // The web view goes with its controller, so what it would still be asked to load shows in
    // the desktop's journal, which outlives both.
    controller->openCommand();
    // Taken out before the view is dropped, so that the answer can still arrive afterwards.
    auto pending = std::move(web().scripts);
    desktop.webView = nullptr;
    controller.reset();
    desktop.journal.clear();
    // With the window alive, this answer would load a page, as the first answer in the loop above
    // did.
    pending.front().completion({true, false, {}});
    EXPECT_TRUE(desktop.journal.empty()) << "nothing happens once the window controller is gone";
}

TEST_F(OpeningTest, ALimitOrPollDueAfterTheWindowIsGoneDoesNothing)
{
    controller->open("/arbeitsplatz?v=1", "Angebot");
    commit();
    web().answerValue("loading"); // the next poll is due in 0.2 s
    desktop.webView = nullptr;
    controller.reset();
    // Passes both the poll due at 0.2 s and the limit at 15 s. Each must notice that its window is
    // gone.
    scheduler.advance(15s);
    EXPECT_TRUE(openLines().empty());
    // Neither of the two timers may set up another one.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace orvanta
