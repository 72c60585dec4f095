// Openings in the real application: the overlay, the page's own reports, the time limit with its
// notice, the offline page with the start page that replaces it once the service is back, and a
// crashed page process, against the stand-in.
#include "accessibility.h"
#include "needs_x11.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <regex>

namespace e2e {
namespace {

// The application with its first page loaded, tracing its loads.
class OpeningTest : public RunningAppTest {
protected:
    void SetUp() override { ASSERT_TRUE(app.start({.traceLoads = true})) << "no window or no first page"; }

    // The loading overlay's off-white panel.
    static constexpr Rgb overlayPanel {241, 241, 238};
    size_t clicksNoted() { return standIn.notes("clicked").size(); }
};

TEST_F(OpeningTest, ACaseOpenedFromTheFrontOfficeIsLoadedAndEndsWhenTheCaseReports)
{
    ASSERT_TRUE(app.open("/arbeitsplatz?v=1042", "Angebot Dachsanierung"));
    ASSERT_TRUE(app.waitForOpening("geladen, Vorgang offen"));

    // The timing is stored right after the line is logged.
    nlohmann::json settings;
    ASSERT_TRUE(waitUntil([&] {
        settings = nlohmann::json::parse(std::ifstream(profile.settingsFile()), nullptr, false);
        return settings.is_object() && settings.contains("OpenTimings");
    }));
    ASSERT_EQ(settings["OpenTimings"].size(), 1u);
    const std::regex entry(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ \d+ ms geladen Vorgang offen)");
    EXPECT_TRUE(std::regex_match(settings["OpenTimings"][0].get<std::string>(), entry)) << settings["OpenTimings"][0];
}

TEST_F(OpeningTest, FromTheCasesOverviewThePagesRouterOpensTheCaseWithoutAReload)
{
    ASSERT_TRUE(app.open("/vorgaenge", "Vorgänge"));
    ASSERT_TRUE(app.waitForOpening("geladen, Seite fertig")) << "a page without an indicator ends when it is ready";
    // The router is only asked once the overview has finished loading, which the engine reports
    // a moment after the page's load event.
    ASSERT_TRUE(standIn.waitForNote("loaded", "/vorgaenge"));
    ASSERT_TRUE(app.waitForLoadStep("fertig", "/vorgaenge"));
    ASSERT_TRUE(app.open("/arbeitsplatz?v=1041", "Rückfrage"));
    ASSERT_TRUE(app.waitForOpening("ohne Neuladen, Vorgang offen"));
    EXPECT_TRUE(standIn.requestsFor("/arbeitsplatz?v=1041").empty()) << "no page load";
}

// The engine reports the load it cancels for the new one as failed and then finished; the
// opening waits for its own page all the same.
TEST_F(OpeningTest, AnOpeningThatReplacesASlowLoadEndsWhenItsOwnCaseReports)
{
    ASSERT_TRUE(app.open("/test/slow?first=3000", "Langsam"));
    // The slow load is under way once the stand-in has its request, which it answers late.
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor("/test/slow?first=3000").empty(); }));
    ASSERT_TRUE(app.open("/arbeitsplatz?v=1042", "Angebot Dachsanierung"));
    ASSERT_TRUE(app.waitForOpening("geladen, Vorgang offen"));
    EXPECT_FALSE(app.hasLoggedOpening("geladen, Seite fertig")) << "the replaced load ended the opening";
}

// The tests of OpeningTest that need X11 by nature (label x11).
class OpeningOnX11Test : public OpeningTest { };

TEST_F(OpeningOnX11Test, APageThatNeverReportsEndsAtTheLimitAndTheNoticeShows)
{
    ASSERT_TRUE(app.open("/arbeitsplatz?v=9002", "Stiller Vorgang"));
    ASSERT_TRUE(app.waitForOpening("geladen, Zeitgrenze 15 s", 20s));
    ORVANTA_NEEDS_X11("the notice is seen in the window's pixels through Xlib");
    // The dark-green pill, centred, 40 points below the top of the page, once it has been painted.
    const Geometry content = app.content();
    const Rgb pill {23, 54, 44};
    const int x = content.x + content.width / 2;
    const int y = content.y + 44;
    app.waitForPixel(x, y, pill, 2);
    const fs::path shot = app.screenshot("e2e-slow-notice.png");
    EXPECT_TRUE(near(app.pixel(x, y), pill, 2)) << app.pixel(x, y) << "; " << shot;
}

TEST_F(OpeningOnX11Test, TheOverlayShowsAtOnceAndKeepsClicksFromThePageUntilItIsGone)
{
    ORVANTA_NEEDS_X11("reads the window's pixels through Xlib and clicks through xdotool");
    const size_t records = standIn.recordCount();
    ASSERT_TRUE(app.open("/test/slow?first=5000", "Langsamer Vorgang"));
    const Geometry frame = app.frame();
    // The off-white panel over the page, once painted. The page takes 5 s to come, so the overlay
    // is still up; the click goes first, before the slower looks at the pixels, so that it lands
    // while the overlay is up also where every round trip to the display is slow.
    app.waitForPixel(60, frame.height - 60, overlayPanel);
    app.clickInWindow(60, frame.height - 60);

    // The dark text of its label near the middle, drawn with it.
    const fs::path shot = app.screenshot("e2e-overlay.png");
    EXPECT_TRUE(near(app.pixel(60, frame.height - 60), overlayPanel))
        << app.pixel(60, frame.height - 60) << "; " << shot;
    const Geometry content = app.content();
    const int middleX = content.x + content.width / 2;
    const int middleY = content.y + content.height / 2;
    int dark = 0;
    for (int x = middleX - 150; x < middleX + 150; x += 2) {
        for (int y = middleY - 40; y < middleY + 20; y += 2) {
            const Rgb c = app.pixel(x, y);
            dark += c.red < 120 && c.green < 120 && c.blue < 120 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "no text in the overlay; " << shot;

    // A click the overlay keeps has no event: one that got through is given the time to arrive.
    nothingWithin(500ms, [&] { return clicksNoted() > 0; });
    EXPECT_EQ(clicksNoted(), 0u) << "a click on the overlay reached the page";

    ASSERT_TRUE(app.waitForOpening("geladen, Seite fertig", 10s));
    // The page listens for clicks once it has loaded, and the overlay is gone once its fade has
    // ended.
    ASSERT_TRUE(standIn.waitForNote("loaded", "/test/slow?first=5000", records));
    ASSERT_TRUE(app.waitForLoadingOverlayGone()) << "the overlay stayed";
    app.clickInWindow(60, frame.height - 60);
    EXPECT_TRUE(waitUntil([&] { return clicksNoted() == 1; }, 5s)) << "with the overlay gone, clicks reach the page";
}

// A title far longer than the overlay's label wraps and is cut, and the label stays within its
// 460 pixels whatever the font's widest characters are.
TEST_F(OpeningTest, TheOverlaysLabelForALongTitleIsNoWiderThanItsLimit)
{
    const std::string title = "Angebot Dachsanierung mit Gerüst, Dämmung, Spenglerarbeiten und Entsorgung des "
                              "Altmaterials für das Mehrfamilienhaus in der Bahnhofstraße 1234567890";
    ASSERT_TRUE(app.open("/test/slow?first=5000", title));
    std::optional<AccessibleNode> label;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& node : accessibleTree(app.pid(), 14)) {
            if (node.role == "static" && node.showing && node.width > 0 && node.name.find(title) != std::string::npos)
                label = node;
        }
        return label.has_value();
    })) << "no label with the title";
    EXPECT_LE(label->width, 460) << label->name;
    // The title is long enough to fill the label: a narrower one would not show the limit.
    EXPECT_GT(label->width, 400) << label->name;
    EXPECT_GT(label->height, 0);
}

TEST_F(OpeningOnX11Test, WithTheServiceUnreachableTheOfflinePageOffersARetry)
{
    standIn.stop();
    ASSERT_TRUE(app.open("/inbox", "Posteingang"));
    ASSERT_TRUE(app.waitForOpening("geladen, keine Verbindung"));
    ORVANTA_NEEDS_X11(
        "the offline page is seen in the window's pixels through Xlib and its button clicked through xdotool");
    // The offline page's own background, once it has been painted.
    const Geometry frame = app.frame();
    const Rgb offline {247, 245, 237};
    app.waitForPixel(60, frame.height - 60, offline);
    const fs::path shot = app.screenshot("e2e-offline.png");
    EXPECT_TRUE(near(app.pixel(60, frame.height - 60), offline)) << "offline page; " << shot;

    standIn.restart();
    // The retry button sits centred below the title and the message.
    const Geometry content = app.content();
    app.clickInWindow(content.x + content.width / 2, content.y + content.height / 2 + 36);
    EXPECT_TRUE(waitUntil([&] { return !standIn.requestsFor("/vorzimmer").empty(); }, 10s)) << shot;
}

TEST_F(OpeningTest, APageWhoseProcessEndsIsLoadedAgain)
{
    const auto processes = webProcessesOf(app.pid());
    ASSERT_FALSE(processes.empty());
    const size_t records = standIn.recordCount();
    for (pid_t pid : processes) ::kill(pid, SIGKILL);
    EXPECT_TRUE(standIn.waitForNote("loaded", RunningApp::startPage, records)) << "the start page was not loaded again";
}

TEST_F(OpeningTest, ADroppedConnectionShowsTheOfflinePage)
{
    ASSERT_TRUE(app.open("/test/drop", "Abbruch"));
    EXPECT_TRUE(app.waitForOpening("geladen, keine Verbindung"));
}

// Started while the service is down, the window shows the offline page; once the service is up
// and answers the badge poll (a signed-out user's refusal is an answer too), the start page comes
// by itself, without the user's click.
TEST(ServiceBackTest, AWindowStartedWhileTheServiceIsDownLoadsTheStartPageOnceItAnswers)
{
    RunningApp app;
    app.standIn().stop();
    ASSERT_TRUE(app.start(
        {.environment = {{"ORVANTA_BADGE_INTERVAL_MS", "1000"}}, .traceLoads = true, .waitForFirstLoad = false}))
        << app.output();
    ASSERT_TRUE(app.waitForLoadStep("Dokument da", "blank")) << "no offline page; " << app.output();

    app.standIn().restart();
    EXPECT_TRUE(app.standIn().waitForNote("loaded", "/vorzimmer", 0, 20s))
        << "the start page did not come back; " << app.output();
    EXPECT_FALSE(app.standIn().requestsFor("/api/app/badge").empty());
}

// A notification clicked right after the start: the first page is still on its way.
class OpeningAtStartTest : public RunningAppTest {
protected:
    OpeningAtStartTest()
        : RunningAppTest({"--slow-start", "3000"})
    {
    }
};

TEST_F(OpeningAtStartTest, AnOpeningWhileTheFirstPageIsLoadingEndsWhenItsCaseReports)
{
    ASSERT_TRUE(app.start({.waitForWindow = false, .waitForFirstLoad = false}));
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor(RunningApp::startPage).empty(); })) << app.output();
    ASSERT_TRUE(waitUntil([&] { return app.open("/arbeitsplatz?v=1042", "Angebot"); }, 10s));
    const auto opening = app.waitForOpening(0);
    ASSERT_TRUE(opening) << app.output();
    EXPECT_EQ(opening->way, "geladen") << app.output();
    EXPECT_EQ(opening->result, "Vorgang offen") << app.output();
    EXPECT_TRUE(standIn.notes("loaded").size() >= 1u);
}

} // namespace
} // namespace e2e
