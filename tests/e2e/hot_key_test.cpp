// The global hot key, Control-Alt-Space, from outside the application: pressed while another
// application has the keyboard, held by another program first, given back at the end; and on
// Wayland through the desktop portal.
#include "hot_key_services.h"
#include "needs_x11.h"
#include "other_window.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

class HotKeyTest : public RunningAppTest {
protected:
    // The page's instruction prompt opened, on the page at `path`, since record `first`.
    bool waitForPrompt(size_t first, const std::string& path = RunningApp::startPage)
    {
        return standIn.waitForNote("prompt", path, first).has_value();
    }
    bool promptOpenedSince(size_t first) { return standIn.waitForNote("prompt", std::nullopt, first, 0s).has_value(); }
    // How often the application's output has `line`.
    int timesLogged(const std::string& line) const
    {
        const std::string output = app.output();
        int times = 0;
        for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + line.size())) ++times;
        return times;
    }

    // The application's line for a desktop that did not bind the hot key after all.
    static constexpr const char* notBoundLine = "Der Desktop hat Strg+Alt+Leertaste nicht vergeben";
};

// The tests of HotKeyTest that need X11 by nature (label x11).
class HotKeyOnX11Test : public HotKeyTest { };

TEST_F(HotKeyOnX11Test, ThePressBringsTheHiddenWindowForwardWithThePromptWhileAnotherApplicationHasTheKeyboard)
{
    ORVANTA_NEEDS_X11("presses the keys through xdotool while another X11 client has the focus");
    ASSERT_TRUE(app.start()) << app.output();
    app.x11().requestClose(app.window());
    ASSERT_TRUE(waitUntil([&] { return !app.x11().isViewable(app.window()); })) << "closing hides the window";

    OtherApplicationWindow other("Another application");
    ASSERT_TRUE(other.focus());
    const size_t records = standIn.recordCount();

    // Either modifier alone is another key: it stays with the application that has the keyboard.
    pressKey("ctrl+space");
    pressKey("alt+space");
    EXPECT_TRUE(
        nothingWithin(1500ms, [&] { return app.x11().isViewable(app.window()) || promptOpenedSince(records); }));

    pressKey("ctrl+alt+space");
    EXPECT_TRUE(waitUntil([&] { return app.x11().isViewable(app.window()); })) << "the window comes back";
    EXPECT_TRUE(waitForPrompt(records)) << "the prompt opens in the page the window shows, without a load";
    EXPECT_TRUE(standIn.requestsFor("/vorzimmer?omni=1").empty());

    // Again, with the prompt open: the page is asked again.
    const size_t again = standIn.recordCount();
    pressKey("ctrl+alt+space");
    EXPECT_TRUE(waitForPrompt(again));
    EXPECT_TRUE(app.running());
}

TEST_F(HotKeyOnX11Test, ACombinationAnotherProgramHoldsLeavesTheApplicationRunningWithoutIt)
{
    ORVANTA_NEEDS_X11("another program grabs the combination on the X server");
    KeyGrabber grabber;
    ASSERT_TRUE(grabber.holds());
    ASSERT_TRUE(app.start()) << app.output();
    const size_t records = standIn.recordCount();

    pressKey("ctrl+alt+space");
    EXPECT_TRUE(grabber.waitForPress()) << "the press goes to the program that holds the combination";
    EXPECT_TRUE(nothingWithin(1s, [&] { return promptOpenedSince(records); }));
    EXPECT_TRUE(app.running());

    // The rest of the application works as ever: the prompt through the menus' command, a page
    // through the session bus.
    ASSERT_TRUE(activateAction("openCommand"));
    EXPECT_TRUE(waitForPrompt(records));
    const size_t earlier = app.openingsLogged();
    ASSERT_TRUE(app.open("/inbox", "Posteingang"));
    const auto opening = app.waitForOpening(earlier);
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->text(), "geladen, Seite fertig");
}

TEST_F(HotKeyOnX11Test, TheApplicationHoldsTheCombinationUntilItQuits)
{
    ORVANTA_NEEDS_X11("tries the X server's grab of the combination");
    ASSERT_TRUE(app.start()) << app.output();
    EXPECT_FALSE(KeyGrabber::canGrab()) << "the running application holds it";
    EXPECT_EQ(app.terminate(), 0);
    EXPECT_TRUE(KeyGrabber::canGrab()) << "after a quit another program can have it";
}

// On Wayland no client can grab keys: the application asks the desktop portal for a global
// shortcut. The compositor is a real one, so the application picks the portal by the display it
// runs on, as it would on a desktop.
class HotKeyOnWaylandTest : public HotKeyTest {
protected:
    StartOptions onWayland() const
    {
        StartOptions options;
        options.environment = wayland.environment();
        // There is no X11 window to wait for; the start page's load event tells the start is done.
        options.waitForWindow = false;
        return options;
    }

    HeadlessWayland wayland;
    // Started by each test as it needs.
    std::optional<StandInPortal> portal;
};

TEST_F(HotKeyOnWaylandTest, TheShortcutComesThroughThePortalAndIsGivenBackAtTheEnd)
{
    ASSERT_TRUE(wayland.up()) << wayland.output();
    portal.emplace();
    ASSERT_TRUE(portal->up()) << portal->output();
    ASSERT_TRUE(app.start(onWayland())) << app.output();

    const auto bound = portal->waitFor("BindShortcuts");
    ASSERT_TRUE(bound) << portal->output();
    EXPECT_EQ(bound->at("shortcuts"), nlohmann::json::parse(R"([["instruction",
        {"description": "Anweisung geben", "preferred_trigger": "CTRL+ALT+space"}]])"));
    const auto created = portal->waitFor("CreateSession");
    ASSERT_TRUE(created);
    const std::string session = created->at("session");
    const std::string application = created->at("sender");
    EXPECT_EQ(bound->at("session"), session);

    // Another client on the bus cannot press it in the portal's place.
    const size_t records = standIn.recordCount();
    ASSERT_TRUE(forgeActivation(application, session, "instruction"));
    EXPECT_TRUE(nothingWithin(1s, [&] { return promptOpenedSince(records); }));

    EXPECT_EQ(portal->press("instruction"), 1);
    EXPECT_TRUE(waitForPrompt(records));

    EXPECT_EQ(app.terminate(), 0);
    const auto ended = portal->waitFor("session-ended");
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->at("why"), "closed") << "the application closes its session itself as it quits";
}

// As on X11, the press brings the closed window forward and opens the prompt in the page it shows.
TEST_F(HotKeyOnWaylandTest, ThePressBringsTheClosedWindowForwardWithThePrompt)
{
    ASSERT_TRUE(wayland.up()) << wayland.output();
    portal.emplace();
    ASSERT_TRUE(portal->up()) << portal->output();
    StartOptions options = onWayland();
    // Seen on Wayland as a screen reader sees it.
    options.waitForWindow = true;
    ASSERT_TRUE(app.start(options)) << app.output();
    ASSERT_TRUE(portal->waitFor("BindShortcuts")) << portal->output();

    app.closeWindow();
    ASSERT_TRUE(waitUntil([&] { return !app.windowShown(); })) << "closing hides the window";
    const size_t records = standIn.recordCount();
    EXPECT_EQ(portal->press("instruction"), 1);
    EXPECT_TRUE(waitUntil([&] { return app.windowShown(); })) << "the window comes back";
    EXPECT_TRUE(waitForPrompt(records)) << "the prompt opens in the page the window shows, without a load";
    EXPECT_TRUE(standIn.requestsFor("/vorzimmer?omni=1").empty());
    EXPECT_TRUE(app.running());
}

// KDE Plasma 5.27's portal binds the shortcut at the session's creation; asked to bind it again, it
// would open System Settings, which takes the focus, at every start.
TEST_F(HotKeyOnWaylandTest, OnPlasma527TheShortcutIsBoundWithoutOpeningTheSettings)
{
    ASSERT_TRUE(wayland.up()) << wayland.output();
    portal.emplace(std::vector<std::string> {"--plasma-5-27"});
    ASSERT_TRUE(portal->up()) << portal->output();
    ASSERT_TRUE(app.start(onWayland())) << app.output();
    ASSERT_TRUE(portal->waitFor("CreateSession")) << portal->output();
    const size_t records = standIn.recordCount();
    EXPECT_TRUE(waitUntil([&] { return portal->pressKeys("CTRL+ALT+space") > 0; })) << portal->output();
    EXPECT_TRUE(waitForPrompt(records));
    EXPECT_FALSE(portal->waitFor("settings-opened", 0s));
    EXPECT_FALSE(portal->waitFor("BindShortcuts", 0s));
    EXPECT_EQ(timesLogged(notBoundLine), 0) << app.output();
    EXPECT_EQ(app.terminate(), 0);
}

TEST_F(HotKeyOnWaylandTest, WithoutTheShortcutTheApplicationRunsOnAndThePromptStaysReachable)
{
    ASSERT_TRUE(wayland.up()) << wayland.output();
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> portalArguments;
    };
    const Case cases[] = {
        {"no portal on the bus", std::nullopt},
        {"the user declines the shortcut", std::vector<std::string> {"--decline"}},
        {"the portal answers that it bound nothing", std::vector<std::string> {"--bind-none"}},
    };
    for (const auto& c : cases) {
        portal.reset();
        if (c.portalArguments) {
            portal.emplace(*c.portalArguments);
            ASSERT_TRUE(portal->up()) << c.name;
        }
        ASSERT_TRUE(app.start(onWayland())) << c.name << app.output();
        if (portal) {
            const auto ended = portal->waitFor("session-ended");
            ASSERT_TRUE(ended) << c.name;
            EXPECT_EQ(ended->at("why"), "closed") << c.name << ": the application gives the session back";
        }
        EXPECT_TRUE(waitUntil([&] { return timesLogged(notBoundLine) > 0; })) << c.name << app.output();
        const size_t records = standIn.recordCount();
        ASSERT_TRUE(activateAction("openCommand")) << c.name;
        EXPECT_TRUE(waitForPrompt(records)) << c.name << ": the prompt through the menus' command";
        EXPECT_TRUE(app.running()) << c.name;
        EXPECT_EQ(timesLogged(notBoundLine), 1) << c.name;
        app.terminate();
    }
}

} // namespace
} // namespace e2e
