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
        const size_t records = standIn.recordCount();
        ASSERT_TRUE(activateAction("openCommand")) << c.name;
        EXPECT_TRUE(waitForPrompt(records)) << c.name << ": the prompt through the menus' command";
        EXPECT_TRUE(app.running()) << c.name;
        app.terminate();
    }
}

// GNOME before its global shortcuts portal keeps the hot key as a custom keybinding in the
// desktop's settings, whose command it runs for a press. The settings here are a key file of the
// profile's own (GSETTINGS_BACKEND=keyfile), read and written through the gsettings tool as a
// user's settings would be; the application is told to use custom keybindings on any display.
class HotKeyThroughCustomKeybindingsTest : public HotKeyTest {
protected:
    static constexpr const char* mediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char* folder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
    static inline const std::string ours = std::string(folder) + "orvanta-instruction/";
    static inline const std::string users = std::string(folder) + "custom0/";

    std::map<std::string, std::string> settingsEnvironment() const
    {
        auto environment = app.profile().environment();
        environment["GSETTINGS_BACKEND"] = "keyfile";
        return environment;
    }
    StartOptions withCustomKeybindings() const
    {
        StartOptions options;
        options.environment = {{"GSETTINGS_BACKEND", "keyfile"}, {"ORVANTA_CUSTOM_KEYBINDINGS", "1"}};
        if (!onX11()) options.waitForWindow = false;
        return options;
    }
    std::string gsettings(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> argv {"/usr/bin/gsettings"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string out = outputOf(argv, settingsEnvironment());
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    static std::string entrySchema(const std::string& path)
    {
        return std::string(mediaKeys) + ".custom-keybinding:" + path;
    }
    std::string list() const { return gsettings({"get", mediaKeys, "custom-keybindings"}); }
    std::string entry(const std::string& path, const std::string& key) const
    {
        return gsettings({"get", entrySchema(path), key});
    }
    void setEntry(const std::string& path, const std::string& name, const std::string& command,
                  const std::string& binding) const
    {
        gsettings({"set", entrySchema(path), "name", name});
        gsettings({"set", entrySchema(path), "command", command});
        gsettings({"set", entrySchema(path), "binding", binding});
    }
    // The user's own entry, which the application leaves as it is.
    void addUsersEntry(const std::string& binding) const
    {
        setEntry(users, "Terminal", "gnome-terminal", binding);
        gsettings({"set", mediaKeys, "custom-keybindings", "['" + users + "']"});
    }
    void expectUsersEntryUntouched(const std::string& binding, const std::string& when) const
    {
        EXPECT_EQ(entry(users, "name"), "'Terminal'") << when;
        EXPECT_EQ(entry(users, "command"), "'gnome-terminal'") << when;
        EXPECT_EQ(entry(users, "binding"), "'" + binding + "'") << when;
    }
    bool logged(const std::string& line)
    {
        return waitUntil([&] { return app.output().find(line) != std::string::npos; });
    }
};

TEST_F(HotKeyThroughCustomKeybindingsTest, TheEntryIsThereWhileTheApplicationRunsAndItsCommandBringsThePrompt)
{
    addUsersEntry("<Primary><Alt>t");
    ASSERT_TRUE(app.start(withCustomKeybindings())) << app.output();
    ASSERT_TRUE(waitUntil([&] { return list() == "['" + users + "', '" + ours + "']"; })) << list();
    EXPECT_EQ(entry(ours, "name"), "'Anweisung geben'");
    EXPECT_EQ(entry(ours, "binding"), "'<Control><Alt>space'");
    const std::string command = entry(ours, "command");
    EXPECT_EQ(command, "\"'" + (buildDir() / "orvanta").string() + "' --open-command\"");
    expectUsersEntryUntouched("<Primary><Alt>t", "while running");

    // The desktop runs the command for a press, as a shell would parse it.
    app.closeWindow();
    ASSERT_TRUE(waitUntil([&] { return !app.windowShown(); })) << "closing hides the window";
    const size_t records = standIn.recordCount();
    // The text form's double quotes taken off.
    Process press({"/bin/sh", "-c", command.substr(1, command.size() - 2)}, settingsEnvironment(),
                  app.profile().root() / "press.log");
    EXPECT_EQ(press.wait(30s), 0) << press.output();
    EXPECT_TRUE(waitUntil([&] { return app.windowShown(); })) << "the window comes back";
    EXPECT_TRUE(waitForPrompt(records)) << "the prompt opens in the page the window shows";
    EXPECT_TRUE(app.running());

    EXPECT_EQ(app.terminate(), 0);
    EXPECT_EQ(list(), "['" + users + "']") << "the quit takes our entry out of the list";
    for (const char* key : {"name", "command", "binding"}) EXPECT_EQ(entry(ours, key), "''") << key;
    expectUsersEntryUntouched("<Primary><Alt>t", "after the quit");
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
         [&] { addUsersEntry("<Primary><Alt>space"); }, "Terminal"},
        {"a keybinding of the window manager",
         [&] {
             gsettings({"set", "org.gnome.desktop.wm.keybindings", "switch-input-source",
                        "['<Super>space', '<Control><Alt>space']"});
         },
         "org.gnome.desktop.wm.keybindings switch-input-source"},
    };
    for (const auto& c : cases) {
        gsettings({"reset-recursively", mediaKeys});
        gsettings({"reset", "org.gnome.desktop.wm.keybindings", "switch-input-source"});
        c.take();
        const std::string before = list();
        ASSERT_TRUE(app.start(withCustomKeybindings())) << c.name << app.output();
        EXPECT_TRUE(logged("The hot key <Control><Alt>space is held by another program (" + c.holder +
                           "); the application runs without it"))
            << c.name << app.output();
        EXPECT_EQ(list(), before) << c.name << ": the list stays as it was";
        EXPECT_EQ(entry(ours, "binding"), "''") << c.name;
        const size_t records = standIn.recordCount();
        ASSERT_TRUE(activateAction("openCommand")) << c.name;
        EXPECT_TRUE(waitForPrompt(records)) << c.name << ": the prompt through the menus' command";
        EXPECT_EQ(app.terminate(), 0) << c.name;
        EXPECT_EQ(list(), before) << c.name;
    }
}

TEST_F(HotKeyThroughCustomKeybindingsTest, AStartAfterAKillReplacesTheEntryTheKilledRunLeft)
{
    addUsersEntry("<Primary><Alt>t");
    ASSERT_TRUE(app.start(withCustomKeybindings())) << app.output();
    const std::string running = "['" + users + "', '" + ours + "']";
    ASSERT_TRUE(waitUntil([&] { return list() == running; })) << list();
    ::kill(app.pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !app.running(); }));
    app.terminate();
    EXPECT_EQ(list(), running) << "a killed run cannot take its entry out";
    // As if the program had moved since: the next start writes its own command over it.
    gsettings({"set", entrySchema(ours), "command", "/old/place/orvanta --open-command"});

    ASSERT_TRUE(app.start(withCustomKeybindings())) << app.output();
    EXPECT_TRUE(waitUntil([&] { return entry(ours, "command").find("/old/place") == std::string::npos; }));
    EXPECT_EQ(list(), running) << "ours once";
    EXPECT_EQ(entry(ours, "binding"), "'<Control><Alt>space'");
    EXPECT_EQ(app.terminate(), 0);
    EXPECT_EQ(list(), "['" + users + "']");
    expectUsersEntryUntouched("<Primary><Alt>t", "after the second run");
}

} // namespace
} // namespace e2e
