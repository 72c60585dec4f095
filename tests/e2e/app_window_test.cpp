// The real application in a real window, on X11 (Xvfb) and on Wayland, on a private session bus,
// against the workspace stand-in.
#include "hot_key_services.h"
#include "needs_x11.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace e2e {
namespace {

constexpr const char* title = RunningApp::title;
constexpr const char* startPage = RunningApp::startPage;

// Each test starts the application itself, as it needs.
class AppWindowTest : public RunningAppTest {
protected:
    bool startPageRequested(size_t times = 1)
    {
        return waitUntil([&] { return standIn.requestsFor(startPage).size() >= times; });
    }
    X11& x11() { return app.x11(); }
};

TEST_F(AppWindowTest, OpensTheFrontOfficeWithTheApplicationsUserAgent)
{
    ASSERT_TRUE(app.start({.waitForFirstLoad = false})) << "no window appeared";
    ASSERT_TRUE(startPageRequested());

    // The badge poll and the update check go beside the window's pages, and the stand-in notes
    // the badge's answers among the requests; the window's own first request is the start page.
    std::vector<nlohmann::json> pages;
    for (const auto& request : standIn.records()) {
        if (!request.contains("target")) continue;
        const std::string target = request["target"];
        if (target != "/api/app/badge" && target != "/download/mac.json") pages.push_back(request);
    }
    ASSERT_FALSE(pages.empty());
    const auto first = pages.front();
    EXPECT_EQ(first["target"], startPage) << "the start page is the first request";
    const std::string agent = first["userAgent"];
    EXPECT_TRUE(agent.ends_with(" Version/17.0 Safari/605.1.15 OrvantaMac/" ORVANTA_TEST_VERSION)) << agent;
}

// The tests of AppWindowTest that need X11 by nature (label x11).
class AppWindowOnX11Test : public AppWindowTest { };

TEST_F(AppWindowOnX11Test, TheFirstWindowIsCentredAndCannotBeMadeSmaller)
{
    ORVANTA_NEEDS_X11("reads the window's place and size hints through Xlib; Wayland shows no client another's");
    ASSERT_TRUE(app.start({.waitForFirstLoad = false})) << "no window appeared";
    const auto window = app.window();
    const Geometry screen = x11().screenSize();
    const Geometry frame = x11().geometry(window);
    EXPECT_EQ(frame, (Geometry {(screen.width - 1240) / 2, (screen.height - 840) / 2, 1240, 840}));
    EXPECT_EQ(x11().minimumSize(window), (Geometry {0, 0, 380, 480})) << "the window cannot be made smaller";
}

TEST_F(AppWindowTest, ClosingHidesTheWindowAndASecondStartBringsTheSameOneBack)
{
    ASSERT_TRUE(app.start({.waitForFirstLoad = false})) << "no window appeared";
    ASSERT_TRUE(startPageRequested());

    app.closeWindow();
    EXPECT_TRUE(waitUntil([&] { return !app.windowShown(); })) << "closing hides the window";
    EXPECT_TRUE(app.running()) << "the application lives on";

    Process second = app.startAnother();
    EXPECT_EQ(second.wait(15s), 0) << "a second start hands over to the running one and ends";
    EXPECT_TRUE(waitUntil([&] { return app.windowShown(); })) << "the window is shown again";
    EXPECT_EQ(app.countWindowsTitled(title), 1) << "the same one";
    EXPECT_EQ(standIn.requestsFor(startPage).size(), 1u) << "the page was neither reloaded nor opened twice";
    EXPECT_TRUE(app.running());
    EXPECT_EQ(app.terminate(), 0);
}

// A notification clicked while the application was not running: the bus starts it as a service
// and hands it the action. No launch activation comes then, so the first reopen is the user's.
TEST_F(AppWindowTest, StartedByTheBusForAnActionTheFirstReopenBringsTheWindowBack)
{
    ASSERT_TRUE(app.start({.arguments = {"--gapplication-service"}, .waitForFirstLoad = false}))
        << "no window appeared";
    const size_t openings = app.openingsLogged();
    ASSERT_TRUE(activateAction("open", "('/arbeitsplatz?v=1042', 'Angebot Dachsanierung')"));
    ASSERT_TRUE(app.waitForOpening(openings)) << "the action opened the case";

    app.closeWindow();
    ASSERT_TRUE(waitUntil([&] { return !app.windowShown(); })) << "closing hides the window";
    Process second = app.startAnother();
    EXPECT_EQ(second.wait(15s), 0);
    EXPECT_TRUE(waitUntil([&] { return app.windowShown(); })) << "the first reopen shows the window";
}

TEST_F(AppWindowOnX11Test, AMovedAndResizedWindowComesBackThereAfterARestart)
{
    ORVANTA_NEEDS_X11("moves the window and reads its place through Xlib; on Wayland no client places a window");
    const Geometry moved {100, 80, 900, 700};
    ASSERT_TRUE(app.start({.waitForFirstLoad = false})) << "no window appeared";
    x11().moveResize(app.window(), moved);
    ASSERT_TRUE(waitUntil([&] { return app.frame() == moved; }));
    // The frame is kept once the window has rested there for a moment, as after a user's move.
    const nlohmann::json saved {{"x", moved.x}, {"y", moved.y}, {"width", moved.width}, {"height", moved.height}};
    EXPECT_TRUE(waitUntil([&] {
        const auto state = nlohmann::json::parse(std::ifstream(profile.windowStateFile()), nullptr, false);
        return state.is_object() && state.value("OrvantaMain", nlohmann::json()) == saved;
    }));
    EXPECT_EQ(app.terminate(), 0);

    ASSERT_TRUE(app.start({.waitForFirstLoad = false})) << "no window appeared after the restart";
    EXPECT_TRUE(waitUntil([&] { return app.frame() == moved; })) << app.frame();
}

// A Wayland compositor places windows itself and tells no client where. The size the window was
// left at comes back there, and the place an X11 session saved stays saved for the next one.
TEST_F(AppWindowTest, OnWaylandTheSizeComesBackAndThePlaceSavedOnX11IsKept)
{
    HeadlessWayland wayland;
    ASSERT_TRUE(wayland.up()) << wayland.output();
    const nlohmann::json saved {{"x", 100}, {"y", 80}, {"width", 900}, {"height", 700}};
    fs::create_directories(profile.windowStateFile().parent_path());
    std::ofstream(profile.windowStateFile()) << nlohmann::json {{"OrvantaMain", saved}}.dump();

    ASSERT_TRUE(app.start({.environment = wayland.environment(), .waitForFirstLoad = false})) << app.output();
    // The content is as wide as the window; the window's own title bar stands above its height.
    EXPECT_TRUE(waitUntil([&] { return app.content().width == 900; })) << app.content();
    // Quitting saves what changed at once.
    EXPECT_EQ(app.terminate(), 0);
    const auto state = nlohmann::json::parse(std::ifstream(profile.windowStateFile()), nullptr, false);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state.value("OrvantaMain", nlohmann::json()), saved);
}

TEST_F(AppWindowOnX11Test, StaysLightWhenTheDesktopPrefersDark)
{
    ORVANTA_NEEDS_X11("reads the window's pixels through Xlib");
    // Both ways a desktop asks GTK applications for the dark variant.
    const fs::path gtkConfig = profile.root() / "config" / "gtk-3.0";
    fs::create_directories(gtkConfig);
    std::ofstream(gtkConfig / "settings.ini") << "[Settings]\ngtk-application-prefer-dark-theme=1\n";
    ASSERT_TRUE(app.start({.environment = {{"GTK_THEME", "Adwaita:dark"}}})) << "no window or no page load";
    ASSERT_TRUE(startPageRequested());

    // The web view shows the window's off-white until the page paints, so look only once the
    // page has painted a frame after its load.
    ASSERT_TRUE(standIn.waitForNote("painted", startPage));
    // A spot of the page's own background, which turns dark when the page is told to be dark.
    const Rgb seen = app.pixel(620, 800);
    const fs::path shot = app.screenshot("e2e-prefers-dark.png");
    EXPECT_EQ(seen, (Rgb {250, 250, 247})) << "screenshot: " << shot;
}

TEST_F(AppWindowTest, ABaseUrlThatIsNoHttpAddressWithAHostIsNamedAndTheDefaultServiceUsed)
{
    // The stand-in doubles as the proxy, so the address the application asks for can be seen.
    const std::map<std::string, std::string> proxies {
        {"https_proxy", standIn.base()}, {"http_proxy", standIn.base()}, {"no_proxy", ""}};
    const std::string port = std::to_string(standIn.port());
    for (const std::string& base :
         std::vector<std::string> {"not a url", "http:/127.0.0.1:" + port, "http://", "http:///x",
                                   "ftp://127.0.0.1:" + port + "/", "javascript:alert(1)"}) {
        const size_t first = standIn.recordCount();
        ASSERT_TRUE(app.start({.settings = {{"BaseURL", base}}, .environment = proxies, .waitForFirstLoad = false}))
            << base << ": no window appeared";
        const std::string line = "Orvanta: Einstellung \"BaseURL\" ist keine http- oder https-Adresse mit Host und "
                                 "gilt nicht: " +
            nlohmann::json(base).dump() + "; es gilt https://workspace.orvanta.example";
        const auto named = [&] {
            const auto& lines = app.outputLines();
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& seen) { return seen.ends_with(line); });
        };
        EXPECT_TRUE(waitUntil([&] { return named() > 0; })) << base << ": " << app.output();
        // The page, the badge poll and the update check all go to the default service.
        const auto defaultServiceAsked = [&] {
            size_t asked = 0;
            for (size_t i = first; i < standIn.records().size(); ++i) {
                asked += standIn.records()[i].value("target", "") == "workspace.orvanta.example:443" ? 1 : 0;
            }
            return asked;
        };
        EXPECT_TRUE(waitUntil([&] { return defaultServiceAsked() >= 3; })) << base << ": " << defaultServiceAsked();
        EXPECT_TRUE(app.running()) << base << ": " << app.output();
        EXPECT_EQ(app.terminate(), 0) << base;
        EXPECT_EQ(named(), 1) << base << ": named once";
    }
}

} // namespace
} // namespace e2e
