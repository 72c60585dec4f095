// The real application in a real window under Xvfb, on a private session bus, against the
// workspace stand-in.
#include "harness.h"
#include "x11_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace e2e {
namespace {

constexpr const char* title = "Orvanta";
constexpr const char* startPage = "/vorzimmer?source=mac";

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override { profile.writeSettings({{"BaseURL", standIn.base()}}); }

    // Pages report their load event to the stand-in.
    StandIn standIn{{"--beacon"}};

    // The application's window once it is on screen.
    std::optional<unsigned long> shownWindow(Process& app)
    {
        std::optional<unsigned long> window;
        waitUntil([&] {
            window = x11.findWindow(app.pid(), title);
            return window && x11.isViewable(*window);
        });
        if (!window) ADD_FAILURE() << "no window appeared; the application said:\n" << app.output();
        return window;
    }

    bool startPageRequested(size_t times = 1)
    {
        return waitUntil([&] { return standIn.requestsFor(startPage).size() >= times; });
    }

    Profile profile;
    X11 x11;
};

TEST_F(AppWindowTest, OpensTheFrontOfficeInACentredWindowWithTheApplicationsUserAgent)
{
    Process app = startApp(profile);
    const auto window = shownWindow(app);
    ASSERT_TRUE(window);
    ASSERT_TRUE(startPageRequested());

    const auto first = standIn.records().front();
    EXPECT_EQ(first["target"], startPage) << "the start page is the first request";
    const std::string agent = first["userAgent"];
    EXPECT_TRUE(agent.ends_with(" Version/17.0 Safari/605.1.15 OrvantaMac/" ORVANTA_TEST_VERSION)) << agent;

    const Geometry screen = x11.screenSize();
    const Geometry frame = x11.geometry(*window);
    EXPECT_EQ(frame, (Geometry{(screen.width - 1240) / 2, (screen.height - 840) / 2, 1240, 840}));
    EXPECT_EQ(x11.minimumSize(*window), (Geometry{0, 0, 380, 480})) << "the window cannot be made smaller";
}

TEST_F(AppWindowTest, ClosingHidesTheWindowAndASecondStartBringsTheSameOneBack)
{
    Process app = startApp(profile);
    const auto window = shownWindow(app);
    ASSERT_TRUE(window);
    ASSERT_TRUE(startPageRequested());

    x11.requestClose(*window);
    EXPECT_TRUE(waitUntil([&] { return !x11.isViewable(*window); })) << "closing hides the window";
    EXPECT_TRUE(app.running()) << "the application lives on";

    Process second = startApp(profile, {}, "second.log");
    EXPECT_EQ(second.wait(15s), 0) << "a second start hands over to the running one and ends";
    EXPECT_TRUE(waitUntil([&] { return x11.isViewable(*window); })) << "the same window is shown again";
    EXPECT_EQ(x11.countWindows(title), 1);
    EXPECT_EQ(standIn.requestsFor(startPage).size(), 1u) << "the page was neither reloaded nor opened twice";
    EXPECT_TRUE(app.running());
    EXPECT_EQ(app.terminate(), 0);
}

TEST_F(AppWindowTest, AMovedAndResizedWindowComesBackThereAfterARestart)
{
    const Geometry moved{100, 80, 900, 700};
    {
        Process app = startApp(profile);
        const auto window = shownWindow(app);
        ASSERT_TRUE(window);
        x11.moveResize(*window, moved);
        ASSERT_TRUE(waitUntil([&] { return x11.geometry(*window) == moved; }));
        // The frame is kept once the window has rested there for a moment, as after a user's move.
        const nlohmann::json saved{{"x", moved.x}, {"y", moved.y}, {"width", moved.width}, {"height", moved.height}};
        EXPECT_TRUE(waitUntil([&] {
            const auto state = nlohmann::json::parse(std::ifstream(profile.windowStateFile()), nullptr, false);
            return state.is_object() && state.value("OrvantaMain", nlohmann::json()) == saved;
        }));
        EXPECT_EQ(app.terminate(), 0);
    }
    Process app = startApp(profile, {}, "restart.log");
    const auto window = shownWindow(app);
    ASSERT_TRUE(window);
    EXPECT_TRUE(waitUntil([&] { return x11.geometry(*window) == moved; })) << x11.geometry(*window);
}

TEST_F(AppWindowTest, StaysLightWhenTheDesktopPrefersDark)
{
    // Both ways a desktop asks GTK applications for the dark variant.
    const fs::path gtkConfig = profile.root() / "config" / "gtk-3.0";
    fs::create_directories(gtkConfig);
    std::ofstream(gtkConfig / "settings.ini") << "[Settings]\ngtk-application-prefer-dark-theme=1\n";
    Process app = startApp(profile, {{"GTK_THEME", "Adwaita:dark"}});
    const auto window = shownWindow(app);
    ASSERT_TRUE(window);
    ASSERT_TRUE(startPageRequested());

    // The web view shows the window's off-white until the page paints, so look only once the
    // page has loaded and had time to paint.
    ASSERT_TRUE(waitUntil([&] { return !standIn.notes("loaded").empty(); }));
    std::this_thread::sleep_for(1s);
    // A spot of the page's own background, which turns dark when the page is told to be dark.
    const Rgb seen = x11.pixel(*window, 620, 800);
    x11.screenshot(buildDir() / "e2e-prefers-dark.png");
    EXPECT_EQ(seen, (Rgb{250, 250, 247})) << "screenshot: " << (buildDir() / "e2e-prefers-dark.png");
}

TEST_F(AppWindowTest, AnInvalidBaseUrlFallsBackToTheDefaultService)
{
    profile.writeSettings({{"BaseURL", "not a url"}});
    // The stand-in doubles as the proxy, so the address the application asks for can be seen.
    Process app = startApp(profile, {{"https_proxy", standIn.base()}, {"http_proxy", standIn.base()},
                                     {"no_proxy", ""}});
    ASSERT_TRUE(shownWindow(app));
    EXPECT_TRUE(waitUntil([&] { return !standIn.requestsFor("workspace.orvanta.example:443").empty(); }))
        << "the default service was not asked for";
}

} // namespace
} // namespace e2e
