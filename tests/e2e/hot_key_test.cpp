// The global hot key, Control-Alt-Space, from outside the application: pressed while another
// application has the keyboard, held by another program first, given back at the end; on
// Wayland through the desktop portal; and through GNOME's custom keybindings, in a private store
// of the desktop's settings.
#include "hot_key_services.h"
#include "needs_x11.h"
#include "other_window.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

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

// On GNOME's Wayland session the application keeps the key in GNOME's custom keybindings until
// the desktop's portal offers global shortcuts (GNOME 48), as the portal's backends' files say;
// elsewhere it asks the portal.
TEST_F(HotKeyOnWaylandTest, OnGnomeTheKeyIsACustomKeybindingUntilItsPortalHasGlobalShortcuts)
{
    ASSERT_TRUE(wayland.up()) << wayland.output();
    const PrivateDesktopSettings settings(profile.environment());
    TempDir backends("orvanta-portals");
    struct Case {
        const char* name;
        const char* desktop;
        // GNOME's portal backend's interfaces, when one is installed.
        std::optional<std::string> gnomeBackend;
        bool customKeybinding;
    };
    const Case cases[] = {
        {"GNOME before 48, no backend", "ubuntu:GNOME", std::nullopt, true},
        {"GNOME before 48, a backend without global shortcuts", "GNOME",
         "org.freedesktop.impl.portal.FileChooser;org.freedesktop.impl.portal.Screenshot;", true},
        {"GNOME 48", "GNOME", "org.freedesktop.impl.portal.FileChooser;org.freedesktop.impl.portal.GlobalShortcuts;",
         false},
        {"another desktop", "KDE", std::nullopt, false},
    };
    for (const auto& c : cases) {
        fs::remove(backends.path() / "gnome.portal");
        if (c.gnomeBackend) {
            std::ofstream(backends.path() / "gnome.portal")
                << "[portal]\nDBusName=org.freedesktop.impl.portal.desktop.gnome\nInterfaces=" << *c.gnomeBackend
                << "\nUseIn=gnome\n";
        }
        portal.reset();
        portal.emplace();
        ASSERT_TRUE(portal->up()) << c.name << portal->output();
        StartOptions options = onWayland();
        options.environment["XDG_CURRENT_DESKTOP"] = c.desktop;
        options.environment["XDG_DESKTOP_PORTAL_DIR"] = backends.path().string();
        options.environment["GSETTINGS_BACKEND"] = "keyfile";
        ASSERT_TRUE(app.start(options)) << c.name << app.output();
        if (c.customKeybinding) {
            EXPECT_TRUE(waitUntil([&] { return settings.lists(PrivateDesktopSettings::ours); })) << c.name;
            EXPECT_FALSE(portal->waitFor("CreateSession", 0s)) << c.name << ": the portal is not asked";
        } else {
            EXPECT_TRUE(portal->waitFor("BindShortcuts")) << c.name << portal->output();
            EXPECT_FALSE(settings.lists(PrivateDesktopSettings::ours)) << c.name;
        }
        EXPECT_EQ(app.terminate(), 0) << c.name;
        EXPECT_FALSE(settings.lists(PrivateDesktopSettings::ours)) << c.name;
    }
}

// GNOME before its global shortcuts portal keeps the hot key as a custom keybinding in the
// desktop's settings, whose command it runs for a press. The settings here are a key file of the
// profile's own, read and written as a user's settings would be; the application is told to use
// custom keybindings on any display.
class HotKeyThroughCustomKeybindingsTest : public HotKeyTest {
protected:
    static inline const std::string& ours = PrivateDesktopSettings::ours;
    static inline const std::string& users = PrivateDesktopSettings::users;

    StartOptions withCustomKeybindings() const
    {
        StartOptions options;
        options.environment = {{"GSETTINGS_BACKEND", "keyfile"}, {"ORVANTA_CUSTOM_KEYBINDINGS", "1"}};
        if (!onX11()) options.waitForWindow = false;
        return options;
    }
    bool logged(const std::string& line)
    {
        return waitUntil([&] { return app.output().find(line) != std::string::npos; });
    }

    PrivateDesktopSettings settings {profile.environment()};
};

TEST_F(HotKeyThroughCustomKeybindingsTest, TheEntryIsThereWhileTheApplicationRunsAndItsCommandBringsThePrompt)
{
    settings.addUsersEntry("<Primary><Alt>t");
    ASSERT_TRUE(app.start(withCustomKeybindings())) << app.output();
    ASSERT_TRUE(waitUntil([&] { return settings.list() == "['" + users + "', '" + ours + "']"; })) << settings.list();
    EXPECT_EQ(settings.entry(ours, "name"), "'Anweisung geben'");
    EXPECT_EQ(settings.entry(ours, "binding"), "'<Control><Alt>space'");
    const std::string command = settings.entry(ours, "command");
    EXPECT_EQ(command, "\"'" + (buildDir() / "orvanta").string() + "' --open-command\"");
    EXPECT_TRUE(settings.usersEntryIs("<Primary><Alt>t")) << "while running";

    // The desktop runs the command for a press, as a shell would parse it.
    app.closeWindow();
    ASSERT_TRUE(waitUntil([&] { return !app.windowShown(); })) << "closing hides the window";
    const size_t records = standIn.recordCount();
    // A press shows no page of its own, so it tries no sandbox: a trial would leave a bubblewrap
    // behind at every press.
    const fs::path trial = profile.root() / "trial-run";
    const fs::path probe = profile.root() / "bwrap";
    std::ofstream(probe) << "#!/bin/sh\ntouch '" << trial.string() << "'\nexec bwrap \"$@\"\n";
    fs::permissions(probe, fs::perms::owner_all);
    auto pressEnvironment = settings.environment();
    pressEnvironment["ORVANTA_SANDBOX_PROBE"] = probe.string();
    // The text form's double quotes taken off.
    Process press({"/bin/sh", "-c", command.substr(1, command.size() - 2)}, pressEnvironment,
                  profile.root() / "press.log");
    EXPECT_EQ(press.wait(30s), 0) << press.output();
    EXPECT_FALSE(fs::exists(trial)) << "the press tried the sandbox";
    EXPECT_TRUE(waitUntil([&] { return app.windowShown(); })) << "the window comes back";
    EXPECT_TRUE(waitForPrompt(records)) << "the prompt opens in the page the window shows";
    EXPECT_TRUE(app.running());

    EXPECT_EQ(app.terminate(), 0);
    EXPECT_EQ(settings.list(), "['" + users + "']") << "the quit takes our entry out of the list";
    for (const char* key : {"name", "command", "binding"}) EXPECT_EQ(settings.entry(ours, key), "''") << key;
    EXPECT_TRUE(settings.usersEntryIs("<Primary><Alt>t")) << "after the quit";
}

// An entry that a killed run left behind runs the command with no instance there to hand the
// prompt to: the application starts, and its start takes the entry as its own.
TEST_F(HotKeyThroughCustomKeybindingsTest, TheCommandWithNoInstanceRunningStartsTheApplication)
{
    StartOptions options = withCustomKeybindings();
    options.arguments = {"--open-command"};
    ASSERT_TRUE(app.start(options)) << app.output();
    EXPECT_TRUE(waitUntil([&] { return settings.list() == "['" + ours + "']"; })) << settings.list();
    EXPECT_TRUE(app.running());
}

TEST_F(HotKeyThroughCustomKeybindingsTest, ACombinationTheDesktopHasForSomethingElseIsLeftToIt)
{
    struct Case {
        const char* name;
        std::function<void()> take;
        std::string holder;
    };
    const Case cases[] = {
        {"another custom keybinding, written as GNOME's settings write it",
         [&] { settings.addUsersEntry("<Primary><Alt>space"); }, "Terminal"},
        {"a keybinding of the window manager",
         [&] {
             settings.gsettings({"set", "org.gnome.desktop.wm.keybindings", "switch-input-source",
                                 "['<Super>space', '<Control><Alt>space']"});
         },
         "org.gnome.desktop.wm.keybindings switch-input-source"},
    };
    for (const auto& c : cases) {
        settings.gsettings({"reset-recursively", PrivateDesktopSettings::mediaKeys});
        settings.gsettings({"reset", "org.gnome.desktop.wm.keybindings", "switch-input-source"});
        c.take();
        const std::string before = settings.list();
        ASSERT_TRUE(app.start(withCustomKeybindings())) << c.name << app.output();
        EXPECT_TRUE(logged("The hot key <Control><Alt>space is held by another program (" + c.holder +
                           "); the application runs without it"))
            << c.name << app.output();
        EXPECT_EQ(settings.list(), before) << c.name << ": the list stays as it was";
        EXPECT_EQ(settings.entry(ours, "binding"), "''") << c.name;
        const size_t records = standIn.recordCount();
        ASSERT_TRUE(activateAction("openCommand")) << c.name;
        EXPECT_TRUE(waitForPrompt(records)) << c.name << ": the prompt through the menus' command";
        EXPECT_EQ(app.terminate(), 0) << c.name;
        EXPECT_EQ(settings.list(), before) << c.name;
    }
}

TEST_F(HotKeyThroughCustomKeybindingsTest, AStartAfterAKillReplacesTheEntryTheKilledRunLeft)
{
    settings.addUsersEntry("<Primary><Alt>t");
    ASSERT_TRUE(app.start(withCustomKeybindings())) << app.output();
    const std::string running = "['" + users + "', '" + ours + "']";
    ASSERT_TRUE(waitUntil([&] { return settings.list() == running; })) << settings.list();
    ::kill(app.pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !app.running(); }));
    app.terminate();
    EXPECT_EQ(settings.list(), running) << "a killed run cannot take its entry out";
    // As if the program had moved since: the next start writes its own command over it.
    settings.setEntry(ours, "command", "/old/place/orvanta --open-command");

    ASSERT_TRUE(app.start(withCustomKeybindings())) << app.output();
    EXPECT_TRUE(waitUntil([&] { return settings.entry(ours, "command").find("/old/place") == std::string::npos; }));
    EXPECT_EQ(settings.list(), running) << "ours once";
    EXPECT_EQ(settings.entry(ours, "binding"), "'<Control><Alt>space'");
    EXPECT_EQ(app.terminate(), 0);
    EXPECT_EQ(settings.list(), "['" + users + "']");
    EXPECT_TRUE(settings.usersEntryIs("<Primary><Alt>t")) << "after the second run";
}

} // namespace
} // namespace e2e
