// The ways to a global shortcut, each against the real thing: keybinder's grab on the X server,
// the desktop portal's global shortcuts through their D-Bus conversation, and GNOME's custom
// keybindings in its settings. Each binding gives its combination back when it is destroyed.
#include "fakes/recording_log.h"
#include "hot_key_services.h"
#include "linux/gnome_custom_keybindings.h"
#include "linux/gtk_keys.h"
#include "linux/keybinder_shortcuts.h"
#include "linux/portal_shortcuts.h"
#include "main_loop.h"
#include "needs_x11.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace e2e {
namespace {

using orvanta::KeyCombination;
using orvanta::ShortcutRequest;

// The four flags after the key stand for Ctrl, Alt, Shift and Super, in the order the cases below
// spell out, so this is Ctrl+Alt+Space. The tests press it as "ctrl+alt+space" and expect its id
// and description unchanged in the portal's record.
const ShortcutRequest instruction {{"space", true, true, false, false}, "instruction", "Anweisung geben"};

TEST(HotKeyNamesTest, CombinationsInEachServicesSyntax)
{
    // One combination with its spelling for each service: the GTK accelerator puts modifiers in
    // angle brackets, while the portal's trigger joins them with plus signs and calls Super LOGO.
    struct Case {
        KeyCombination keys;
        const char* accelerator;
        const char* trigger;
    };
    const Case cases[] = {
        {{"space", true, true, false, false}, "<Ctrl><Alt>space", "CTRL+ALT+space"},
        {{"Return", false, false, true, true}, "<Shift><Super>Return", "SHIFT+LOGO+Return"},
        {{"Escape", false, false, false, false}, "Escape", "Escape"},
        // A key named by the sign it types goes by its keysym's name.
        {{"+", true, false, false, false}, "<Ctrl>plus", "CTRL+plus"},
        {{"1", true, false, false, true}, "<Ctrl><Super>1", "CTRL+LOGO+1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvanta::gtk::gtkAccelerator(c.keys), c.accelerator);
        EXPECT_EQ(orvanta::gtk::shortcutTrigger(c.keys), c.trigger);
        // The accelerator is one GTK itself reads back as the same key.
        guint key = 0;
        GdkModifierType modifiers {};
        // GTK sets the key to 0 when it cannot read the string, so a misspelt accelerator shows up
        // as a mismatch with the real keyval.
        gtk_accelerator_parse(c.accelerator, &key, &modifiers);
        EXPECT_EQ(key, orvanta::gtk::keyvalOf(c.keys)) << c.accelerator;
    }
}

class KeybinderAdapterOnX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVANTA_NEEDS_X11("grabs the combination on the X server and presses it through xdotool; Wayland lets no "
                          "client grab keys");
    }
    // Runs once, before the first fixture object exists, so GTK is initialised by the time the
    // shortcuts member is constructed.
    static void SetUpTestSuite() { gtk_init(nullptr, nullptr); }

    orvanta::gtk::KeybinderShortcuts shortcuts;
    // The callbacks write this by reference. Bindings are locals of the test body and so are gone
    // before the fixture's members.
    int presses = 0;
};

TEST_F(KeybinderAdapterOnX11Test, TheGrabDeliversPressesAndDestroyingTheBindingGivesItBackWhileTheProcessRuns)
{
    auto binding = shortcuts.bind(instruction, [&] { ++presses; }, {});
    ASSERT_TRUE(binding);
    EXPECT_FALSE(KeyGrabber::canGrab()) << "the grab is ours";

    pressKey("ctrl+alt+space");
    EXPECT_TRUE(pumpUntil([&] { return presses == 1; }));

    binding.reset();
    EXPECT_TRUE(KeyGrabber::canGrab()) << "destroying the binding gives the combination back at once";
}

TEST_F(KeybinderAdapterOnX11Test, ACombinationAnotherClientHoldsIsRefusedAndCanBeHadOnceItLetsGo)
{
    {
        KeyGrabber grabber;
        ASSERT_TRUE(grabber.holds());
        EXPECT_FALSE(shortcuts.bind(instruction, [&] { ++presses; }, {}));
    }
    auto binding = shortcuts.bind(instruction, [&] { ++presses; }, {});
    ASSERT_TRUE(binding) << "the grab is free again";
    pressKey("ctrl+alt+space");
    EXPECT_TRUE(pumpUntil([&] { return presses == 1; }));
}

TEST_F(KeybinderAdapterOnX11Test, BindingsOfOneCombinationShareTheGrabUntilTheLastGoes)
{
    int kept = 0;
    auto released = shortcuts.bind(instruction, [&] { ++presses; }, {});
    auto staying = shortcuts.bind(instruction, [&] { ++kept; }, {});
    ASSERT_TRUE(released && staying);
    released.reset();
    EXPECT_FALSE(KeyGrabber::canGrab()) << "the other binding still holds the grab";
    pressKey("ctrl+alt+space");
    EXPECT_TRUE(pumpUntil([&] { return kept == 1; }));
    EXPECT_EQ(presses, 0) << "a released binding hears no more presses";
    staying.reset();
    EXPECT_TRUE(KeyGrabber::canGrab());
}

class PortalAdapterTest : public ::testing::Test {
protected:
    // g_bus_get_sync gives a reference to the process's shared session connection. It is declared
    // before the adapter and so is ready for the adapter's initialiser, and ourName() reads the
    // very name the adapter calls under.
    PortalAdapterTest()
        : bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
    {
    }
    // The order matters: the adapter goes while the connection is still referenced, then what is
    // queued on the main context is dispatched, and the reference is dropped last. The portal is a
    // member, so it outlives this body.
    ~PortalAdapterTest() override
    {
        shortcuts.reset();
        // Whatever the portal still had to say goes to no one.
        while (g_main_context_iteration(nullptr, FALSE)) { }
        g_object_unref(bus);
    }

    // How many Activated signals the portal has sent.
    int activationsSent()
    {
        int sent = 0;
        for (const auto& record : portal->records()) {
            if (record.value("event", "") == "Press") sent += record.value("sessions", 0);
        }
        return sent;
    }
    // How many records of `event` the portal has written.
    int recorded(const std::string& event)
    {
        int count = 0;
        for (const auto& record : portal->records()) count += record.value("event", "") == event ? 1 : 0;
        return count;
    }
    // What our own connection is called on the bus, as the portal sees the caller.
    std::string ourName() const { return g_dbus_connection_get_unique_name(bus); }

    GDBusConnection* bus;
    std::optional<StandInPortal> portal;
    std::unique_ptr<orvanta::gtk::PortalShortcuts> shortcuts = std::make_unique<orvanta::gtk::PortalShortcuts>(bus);
    int presses = 0;
    // How often a binding was refused after it had been given.
    int refusals = 0;
};

TEST_F(PortalAdapterTest, OneSessionWithTheShortcutAndOnlyThePortalsPressesOfItCount)
{
    portal.emplace();
    ASSERT_TRUE(portal->up()) << portal->output();
    auto binding = shortcuts->bind(
        instruction, [&] { ++presses; }, [&] { ++refusals; });
    ASSERT_TRUE(binding);

    std::optional<nlohmann::json> bound;
    ASSERT_TRUE(pumpUntil([&] { return (bound = portal->waitFor("BindShortcuts", 0s)).has_value(); }))
        << portal->output();
    const auto created = portal->waitFor("CreateSession", 0s);
    ASSERT_TRUE(created);
    const std::string session = created->at("session");
    // The request and session objects are named by our tokens, under our name on the bus.
    const std::string sender = ourName().substr(1);
    std::string element = sender;
    for (char& c : element) c = c == '.' ? '_' : c;
    const auto& options = created->at("options");
    EXPECT_EQ(created->at("request"),
              "/org/freedesktop/portal/desktop/request/" + element + "/" +
                  options.at("handle_token").get<std::string>());
    EXPECT_EQ(session,
              "/org/freedesktop/portal/desktop/session/" + element + "/" +
                  options.at("session_handle_token").get<std::string>());
    EXPECT_EQ(bound->at("session"), session);
    EXPECT_EQ(bound->at("parent_window"), "");
    EXPECT_EQ(bound->at("shortcuts"), nlohmann::json::parse(R"([["instruction",
        {"description": "Anweisung geben", "preferred_trigger": "CTRL+ALT+space"}]])"));
    EXPECT_NE(bound->at("options").at("handle_token"), options.at("handle_token")) << "a new token for each request";

    // A press counts once the portal's answer to the binding is through; then every one does.
    EXPECT_TRUE(pumpUntil([&] {
        portal->press("instruction");
        return presses > 0;
    }));
    const int before = activationsSent();
    EXPECT_TRUE(pumpUntil([&] { return presses == before; }));

    // Another client sending the same signal straight to us is no press, nor is another
    // shortcut of the portal's.
    ASSERT_TRUE(forgeActivation(ourName(), session, "instruction"));
    ASSERT_TRUE(forgeActivation(ourName(), session, "other"));
    EXPECT_FALSE(pumpUntil([&] { return presses > before; }, 1s));

    // Destroying the binding closes its session.
    binding.reset();
    std::optional<nlohmann::json> ended;
    ASSERT_TRUE(pumpUntil([&] { return (ended = portal->waitFor("session-ended", 0s)).has_value(); }));
    EXPECT_EQ(ended->at("why"), "closed");
    EXPECT_EQ(portal->press("instruction"), 0) << "the session is gone from the portal";
}

TEST_F(PortalAdapterTest, AReleasedBindingHearsNoMorePressesWhileAnotherStaysBound)
{
    portal.emplace();
    ASSERT_TRUE(portal->up());
    int kept = 0;
    auto released = shortcuts->bind(
        instruction, [&] { ++presses; }, [&] { ++refusals; });
    auto staying = shortcuts->bind(
        instruction, [&] { ++kept; }, [&] { ++refusals; });
    ASSERT_TRUE(released && staying);
    ASSERT_TRUE(pumpUntil([&] {
        portal->press("instruction");
        return presses > 0 && kept > 0;
    }));
    released.reset();
    ASSERT_TRUE(pumpUntil([&] { return portal->waitFor("session-ended", 0s).has_value(); }));
    const int before = presses;
    const int keptBefore = kept;
    EXPECT_EQ(portal->press("instruction"), 1) << "one session is left";
    EXPECT_TRUE(pumpUntil([&] { return kept > keptBefore; }));
    EXPECT_EQ(presses, before);
}

TEST_F(PortalAdapterTest, ReleasingBeforeThePortalHasAnsweredLeavesNothingBehind)
{
    portal.emplace();
    ASSERT_TRUE(portal->up());
    auto binding = shortcuts->bind(
        instruction, [&] { ++presses; }, [&] { ++refusals; });
    ASSERT_TRUE(binding);
    // Released before the loop has run: the call has left, no answer has come in.
    binding.reset();
    std::optional<nlohmann::json> ended;
    ASSERT_TRUE(pumpUntil([&] { return (ended = portal->waitFor("session-ended", 0s)).has_value(); }))
        << "the session the portal made is closed all the same";
    EXPECT_EQ(ended->at("why"), "closed");
    EXPECT_FALSE(pumpUntil([&] { return portal->waitFor("BindShortcuts", 0s).has_value(); }, 1s))
        << "no shortcut is bound for a binding already given back";
}

TEST_F(PortalAdapterTest, ABindingMayOutliveTheAdapter)
{
    portal.emplace();
    ASSERT_TRUE(portal->up());
    auto binding = shortcuts->bind(
        instruction, [&] { ++presses; }, [&] { ++refusals; });
    ASSERT_TRUE(binding);
    ASSERT_TRUE(pumpUntil([&] { return portal->waitFor("BindShortcuts", 0s).has_value(); }));
    shortcuts.reset();
    EXPECT_TRUE(pumpUntil([&] {
        portal->press("instruction");
        return presses > 0;
    })) << "the binding still hears its presses";
    binding.reset();
    EXPECT_TRUE(pumpUntil([&] { return portal->waitFor("session-ended", 0s).has_value(); }));
}

TEST_F(PortalAdapterTest, APortalThatBindsNothingRefusesTheBindingOnce)
{
    struct Case {
        const char* name;
        const char* portalArgument;
    };
    const Case cases[] = {
        {"the user declines", "--decline"},
        {"the portal answers with no shortcut bound", "--bind-none"},
    };
    for (const auto& c : cases) {
        portal.reset();
        portal.emplace(std::vector<std::string> {c.portalArgument});
        ASSERT_TRUE(portal->up()) << c.name;
        refusals = 0;
        auto binding = shortcuts->bind(
            instruction, [&] { ++presses; }, [&] { ++refusals; });
        ASSERT_TRUE(binding) << c.name;
        EXPECT_TRUE(pumpUntil([&] { return refusals > 0; })) << c.name;
        std::optional<nlohmann::json> ended;
        EXPECT_TRUE(pumpUntil([&] { return (ended = portal->waitFor("session-ended", 0s)).has_value(); })) << c.name;
        EXPECT_FALSE(pumpUntil([&] { return portal->press("instruction") > 0 || presses > 0; }, 500ms)) << c.name;
        EXPECT_EQ(refusals, 1) << c.name;
        binding.reset();
        EXPECT_EQ(refusals, 1) << c.name;
    }
}

// KDE Plasma 5.27's portal reads the shortcuts from CreateSession's options, and its BindShortcuts
// only opens System Settings' shortcuts page, which takes the focus at every start.
class PortalAdapterOnPlasma527Test : public PortalAdapterTest {
protected:
    void SetUp() override
    {
        portal.emplace(std::vector<std::string> {"--plasma-5-27"});
        ASSERT_TRUE(portal->up()) << portal->output();
    }
    bool settingsOpened() { return portal->waitFor("settings-opened", 0s).has_value(); }
};

TEST_F(PortalAdapterOnPlasma527Test, TheSessionBindsTheShortcutAndNoSettingsOpen)
{
    auto binding = shortcuts->bind(
        instruction, [&] { ++presses; }, [&] { ++refusals; });
    ASSERT_TRUE(binding);
    std::optional<nlohmann::json> created;
    ASSERT_TRUE(pumpUntil([&] { return (created = portal->waitFor("CreateSession", 0s)).has_value(); }));
    EXPECT_EQ(created->at("options").at("shortcuts"), nlohmann::json::parse(R"([["instruction",
        {"description": "Anweisung geben", "preferred_trigger": "CTRL+ALT+space"}]])"));
    EXPECT_TRUE(pumpUntil([&] {
        portal->pressKeys("CTRL+ALT+space");
        return presses > 0;
    })) << portal->output();
    EXPECT_FALSE(portal->waitFor("BindShortcuts", 0s)) << "the session has bound it already";
    EXPECT_FALSE(settingsOpened());
    EXPECT_FALSE(portal->waitFor("wrong-shortcuts-type", 0s));
    EXPECT_EQ(refusals, 0);
}

TEST_F(PortalAdapterOnPlasma527Test, EveryStartGetsTheKeysBack)
{
    // Each start is a new adapter on the same connection, as each process is the same
    // application to the desktop's shortcut service.
    for (int start = 1; start <= 2; ++start) {
        presses = 0;
        auto binding = shortcuts->bind(
            instruction, [&] { ++presses; }, [&] { ++refusals; });
        ASSERT_TRUE(binding);
        EXPECT_TRUE(pumpUntil([&] {
            portal->pressKeys("CTRL+ALT+space");
            return presses > 0;
        })) << "start "
            << start;
        binding.reset();
        shortcuts = std::make_unique<orvanta::gtk::PortalShortcuts>(bus);
        ASSERT_TRUE(pumpUntil([&] { return recorded("session-ended") == start; }));
    }
    EXPECT_FALSE(settingsOpened());
    EXPECT_EQ(refusals, 0);
}

TEST_F(PortalAdapterTest, WithoutAPortalABindingIsRefusedOnceAndHearsNoPress)
{
    auto binding = shortcuts->bind(
        instruction, [&] { ++presses; }, [&] { ++refusals; });
    ASSERT_TRUE(binding) << "the answer would come later, so a binding comes at once";
    EXPECT_TRUE(pumpUntil([&] { return refusals > 0; })) << "the refusal comes with the bus's answer";
    EXPECT_FALSE(pumpUntil([&] { return presses > 0; }, 500ms));
    EXPECT_EQ(refusals, 1);
}

// GNOME's custom keybindings in a key file of the test's own, which the process takes as its
// settings (each test runs in a process of its own, which has read no settings before).
class GnomeCustomKeybindingsAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
    }

    TempDir home {"orvanta-settings"};
    PrivateDesktopSettings settings {{{"XDG_CONFIG_HOME", home.path().string()}}};
    orvanta::testing::RecordingLog log;
};

// What is in the list comes from outside: a folder GSettings would not take is kept as it is and
// never read, and a binding that names no key holds nothing.
TEST_F(GnomeCustomKeybindingsAdapterTest, TheUsersListIsKeptAsItIsWhateverItHolds)
{
    using S = PrivateDesktopSettings;
    const std::string unreadable = std::string(S::folder) + "custom1/";
    settings.setEntry(unreadable, "binding", "<Bogus>space");
    settings.addUsersEntry("<Control><Alt>Return");
    const std::string list = "['relative/', '/a//b/', '/no/end', '', '" + unreadable + "', '" + S::users + "']";
    settings.gsettings({"set", S::mediaKeys, "custom-keybindings", list});

    // A path a shell must not split or expand, with what reads as a field code of an Exec line.
    orvanta::gtk::GnomeCustomKeybindings shortcuts("/opt/Orvanta Desktop/50%u it's $HOME", log);
    auto binding = shortcuts.bind(
        instruction, [] {}, [] {});
    ASSERT_TRUE(binding) << (log.lines.empty() ? "" : log.lines.front());
    EXPECT_EQ(settings.list(), list.substr(0, list.size() - 1) + ", '" + S::ours + "']");
    // The command as the desktop takes it apart.
    GSettings* entry =
        g_settings_new_with_path("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding", S::ours.c_str());
    gchar* command = g_settings_get_string(entry, "command");
    // The desktop reads it as an Exec line: the field codes first, where only "%%" (a %) may be,
    // then split as a shell would.
    std::string expanded;
    for (const char* c = command; *c != '\0'; ++c) {
        if (*c == '%') {
            ASSERT_EQ(c[1], '%') << "a field code in " << command;
            ++c;
        }
        expanded += *c;
    }
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(expanded.c_str(), nullptr, &argv, nullptr)) << command;
    EXPECT_EQ(std::vector<std::string>(argv, argv + g_strv_length(argv)),
              (std::vector<std::string> {"/opt/Orvanta Desktop/50%u it's $HOME", "--open-command"}));
    g_strfreev(argv);
    g_free(command);
    g_object_unref(entry);
    EXPECT_TRUE(log.lines.empty());

    binding.reset();
    EXPECT_EQ(settings.list(), list);
    EXPECT_TRUE(settings.usersEntryIs("<Control><Alt>Return"));
    EXPECT_EQ(settings.entry(unreadable, "binding"), "'<Bogus>space'");
}

} // namespace
} // namespace e2e
