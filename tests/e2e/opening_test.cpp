// Openings in the real application: the overlay, the page's own reports, the time limit with its
// notice, the offline page and a crashed page process, against the stand-in.
#include "harness.h"
#include "x11_window.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <regex>
#include <thread>

namespace e2e {
namespace {

constexpr const char* startPage = "/vorzimmer?source=mac";

bool near(const Rgb& a, const Rgb& b, int tolerance = 3)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

class OpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        profile.writeSettings({{"BaseURL", standIn.base()}});
        app.emplace(startApp(profile));
        waitUntil([&] {
            window = x11.findWindow(app->pid(), "Orvanta");
            return window && x11.isViewable(*window);
        });
        ASSERT_TRUE(window) << app->output();
        ASSERT_TRUE(pageLoaded(startPage));
    }
    void TearDown() override
    {
        if (HasFailure()) std::cerr << "The application said:\n" << app->output();
        app->terminate();
    }

    bool pageLoaded(const std::string& target, size_t times = 1)
    {
        return waitUntil([&] {
            size_t count = 0;
            for (const auto& note : standIn.notes("loaded")) count += note["detail"] == target ? 1 : 0;
            return count >= times;
        });
    }
    // Waits for an opening line whose way and result match.
    bool logged(const std::string& wayAndResult, std::chrono::milliseconds timeout = 15s)
    {
        const std::regex line("Orvanta öffnen: [0-9]+ ms \\(" + wayAndResult + "\\)");
        return waitUntil([&] { return std::regex_search(app->output(), line); }, timeout);
    }
    bool open(const std::string& path, const std::string& title)
    {
        return activateAction("open", "('" + path + "', '" + title + "')");
    }
    Rgb pixel(int x, int y) { return x11.pixel(*window, x, y); }
    void clickInWindow(int x, int y)
    {
        const Geometry frame = x11.geometry(*window);
        clickAt(frame.x + x, frame.y + y);
    }
    size_t clicksNoted() { return standIn.notes("clicked").size(); }

    StandIn standIn{{"--beacon"}};
    Profile profile;
    X11 x11;
    std::optional<Process> app;
    std::optional<unsigned long> window;
};

TEST_F(OpeningTest, ACaseOpenedFromTheFrontOfficeIsLoadedAndEndsWhenTheCaseReports)
{
    ASSERT_TRUE(open("/arbeitsplatz?v=1042", "Angebot Dachsanierung"));
    ASSERT_TRUE(logged("geladen, Vorgang offen"));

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
    ASSERT_TRUE(open("/vorgaenge", "Vorgänge"));
    ASSERT_TRUE(logged("geladen, Seite fertig")) << "a page without an indicator ends when it is ready";
    // The router is only asked once the overview has finished loading, a moment after its load event.
    ASSERT_TRUE(pageLoaded("/vorgaenge"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(open("/arbeitsplatz?v=1041", "Rückfrage"));
    ASSERT_TRUE(logged("ohne Neuladen, Vorgang offen"));
    EXPECT_TRUE(standIn.requestsFor("/arbeitsplatz?v=1041").empty()) << "no page load";
}

// The engine reports the load it cancels for the new one as failed and then finished; the
// opening waits for its own page all the same.
TEST_F(OpeningTest, AnOpeningThatReplacesASlowLoadEndsWhenItsOwnCaseReports)
{
    ASSERT_TRUE(open("/test/slow?first=3000", "Langsam"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(open("/arbeitsplatz?v=1042", "Angebot Dachsanierung"));
    ASSERT_TRUE(logged("geladen, Vorgang offen"));
    EXPECT_FALSE(logged("geladen, Seite fertig", 0ms)) << "the replaced load ended the opening";
}

TEST_F(OpeningTest, APageThatNeverReportsEndsAtTheLimitAndTheNoticeShows)
{
    ASSERT_TRUE(open("/arbeitsplatz?v=9002", "Stiller Vorgang"));
    ASSERT_TRUE(logged("geladen, Zeitgrenze 15 s", 20s));
    std::this_thread::sleep_for(300ms);
    const fs::path shot = buildDir() / "e2e-slow-notice.png";
    x11.screenshot(shot);
    // The dark-green pill, centred, 40 points below the top.
    const Geometry frame = x11.geometry(*window);
    EXPECT_TRUE(near(pixel(frame.width / 2, 44), Rgb{23, 54, 44}, 2)) << pixel(frame.width / 2, 44) << "; " << shot;
}

TEST_F(OpeningTest, TheOverlayShowsAtOnceAndKeepsClicksFromThePageUntilItIsGone)
{
    ASSERT_TRUE(open("/test/slow?first=2500", "Langsamer Vorgang"));
    std::this_thread::sleep_for(300ms);
    const fs::path shot = buildDir() / "e2e-overlay.png";
    x11.screenshot(shot);
    const Geometry frame = x11.geometry(*window);
    // The off-white panel over the page, and the dark text of its label near the middle.
    EXPECT_TRUE(near(pixel(60, frame.height - 60), Rgb{241, 241, 238})) << pixel(60, frame.height - 60) << "; " << shot;
    int dark = 0;
    for (int x = frame.width / 2 - 150; x < frame.width / 2 + 150; x += 2) {
        for (int y = frame.height / 2 - 40; y < frame.height / 2 + 20; y += 2) {
            const Rgb c = pixel(x, y);
            dark += c.red < 120 && c.green < 120 && c.blue < 120 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "no text in the overlay; " << shot;

    clickInWindow(60, frame.height - 60);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(clicksNoted(), 0u) << "a click on the overlay reached the page";

    ASSERT_TRUE(logged("geladen, Seite fertig", 10s));
    std::this_thread::sleep_for(500ms); // the fade
    clickInWindow(60, frame.height - 60);
    EXPECT_TRUE(waitUntil([&] { return clicksNoted() == 1; }, 5s)) << "with the overlay gone, clicks reach the page";
}

TEST_F(OpeningTest, WithTheServiceUnreachableTheOfflinePageOffersARetry)
{
    standIn.stop();
    ASSERT_TRUE(open("/inbox", "Posteingang"));
    ASSERT_TRUE(logged("geladen, keine Verbindung"));
    std::this_thread::sleep_for(500ms);
    const fs::path shot = buildDir() / "e2e-offline.png";
    x11.screenshot(shot);
    const Geometry frame = x11.geometry(*window);
    EXPECT_TRUE(near(pixel(60, frame.height - 60), Rgb{247, 245, 237})) << "offline page; " << shot;

    standIn.restart();
    // The retry button sits centred below the title and the message.
    clickInWindow(frame.width / 2, frame.height / 2 + 36);
    EXPECT_TRUE(waitUntil([&] { return !standIn.requestsFor("/vorzimmer").empty(); }, 10s)) << shot;
}

TEST_F(OpeningTest, APageWhoseProcessEndsIsLoadedAgain)
{
    const auto processes = webProcessesOf(app->pid());
    ASSERT_FALSE(processes.empty());
    for (pid_t pid : processes) ::kill(pid, SIGKILL);
    EXPECT_TRUE(pageLoaded(startPage, 2));
}

TEST_F(OpeningTest, ADroppedConnectionShowsTheOfflinePage)
{
    ASSERT_TRUE(open("/test/drop", "Abbruch"));
    EXPECT_TRUE(logged("geladen, keine Verbindung"));
}

// A notification clicked right after the start: the first page is still on its way.
TEST(OpeningAtStartTest, AnOpeningWhileTheFirstPageIsLoadingEndsWhenItsCaseReports)
{
    StandIn standIn{{"--beacon", "--slow-start", "3000"}};
    Profile profile;
    profile.writeSettings({{"BaseURL", standIn.base()}});
    Process app = startApp(profile);
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor(startPage).empty(); })) << app.output();
    ASSERT_TRUE(waitUntil([&] { return activateAction("open", "('/arbeitsplatz?v=1042', 'Angebot')"); }, 10s));
    const std::regex done("Orvanta öffnen: [0-9]+ ms \\(geladen, ([^)]*)\\)");
    std::smatch match;
    ASSERT_TRUE(waitUntil([&] {
        const std::string output = app.output();
        return std::regex_search(output, match, done);
    })) << app.output();
    EXPECT_EQ(match[1].str(), "Vorgang offen") << app.output();
    EXPECT_TRUE(standIn.notes("loaded").size() >= 1u);
    app.terminate();
}

} // namespace
} // namespace e2e
