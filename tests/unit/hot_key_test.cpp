#include "app/app_delegate.h"
#include "app/hot_key.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using testing::describe;
using testing::Journal;

TEST(KeyCombinationTest, MacKeyCodesAndModifiersGetTheDesktopsNames)
{
    struct Case {
        const char* name;
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"control and option on space", 49, 6144, "ctrl+alt+space"},
        {"control alone", 49, 4096, "ctrl+space"},
        {"option alone", 49, 2048, "alt+space"},
        {"shift and command", 49, 512 | 256, "shift+super+space"},
        {"caps lock and other bits are no modifiers", 49, 1024 | 1, "space"},
        {"return", 36, 4096, "ctrl+Return"},
        {"tab", 48, 0, "Tab"},
        {"escape", 53, 2048, "alt+Escape"},
        {"a letter moves with the layout", 0, 6144, std::nullopt},
        {"an unknown code", 999, 6144, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto keys = keyCombination(c.keyCode, c.modifiers);
        EXPECT_EQ(keys ? std::optional(describe(*keys)) : std::nullopt, c.expected) << c.name;
    }
}

class HotKeyTest : public testing::CoreFixture {
protected:
    // The press action is one for the process; each test starts without one.
    HotKeyTest() { HotKey::onPress = nullptr; }
    ~HotKeyTest() override { HotKey::onPress = nullptr; }

    std::shared_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_shared<AppDelegate>(appPorts());
        launchUntilFirstLoadStarted(*delegate);
        return delegate;
    }
    // The journal's entries of the hot key service, in order.
    Journal hotKeyCalls() const
    {
        Journal out;
        for (const auto& entry : desktop.journal) {
            if (entry.starts_with("hotKeys.")) out.push_back(entry);
        }
        return out;
    }
};

TEST_F(HotKeyTest, LaunchSetsThePressActionThenRegistersAfterTheStatusItem)
{
    bool pressActionSetWhenRegistering = false;
    hotKeys.onRegister = [&] { pressActionSetWhenRegistering = static_cast<bool>(HotKey::onPress); };
    environment.languages = {"en_GB"};
    auto delegate = launch();

    EXPECT_TRUE(pressActionSetWhenRegistering);
    const auto show = std::find(desktop.journal.begin(), desktop.journal.end(), "statusItem.show");
    ASSERT_NE(show, desktop.journal.end());
    EXPECT_EQ(Journal(show, show + 4),
              (Journal {"statusItem.show", "hotKeys.installHandler", "hotKeys.register ctrl+alt+space",
                        "requestAuthorization"}));
    ASSERT_EQ(hotKeys.registered.size(), 1u);
    const auto& registration = hotKeys.registered.begin()->second;
    EXPECT_EQ(registration.id, "instruction");
    EXPECT_EQ(registration.description, "Give an instruction");
}

TEST_F(HotKeyTest, APressIsQueuedAndThenOpensThePromptEachTime)
{
    auto delegate = launch();
    desktop.window->userClicksClose();
    desktop.webView->scripts.clear();

    ASSERT_TRUE(hotKeys.userPresses());
    EXPECT_FALSE(desktop.window->visible) << "nothing runs inside the desktop's handler";
    EXPECT_TRUE(desktop.webView->scripts.empty());

    scheduler.runDue();
    EXPECT_TRUE(desktop.window->visible);
    EXPECT_TRUE(desktop.window->isKey());
    ASSERT_EQ(desktop.webView->scripts.size(), 1u);
    EXPECT_EQ(desktop.webView->scripts[0].script, "window.OrvantaOmni ? (OrvantaOmni.open({}), true) : false");

    // Pressing again while the prompt is open asks the page again; nothing guards against it.
    hotKeys.userPresses();
    scheduler.runDue();
    EXPECT_EQ(desktop.webView->scripts.size(), 2u);
}

TEST_F(HotKeyTest, APressAfterTheDelegateIsGoneDoesNothing)
{
    auto delegate = launch();
    delegate.reset();
    desktop.journal.clear();
    ASSERT_TRUE(hotKeys.userPresses()) << "the desktop still delivers: nothing was released";
    scheduler.runDue();
    EXPECT_TRUE(desktop.journal.empty());
}

TEST_F(HotKeyTest, TerminationReleasesWhatWasObtainedEachOnItsOwn)
{
    struct Case {
        const char* name;
        bool handlersRefused;
        bool combinationTaken;
        Journal released;
    };
    // The handler is obtained first (reference 1), the combination second (reference 2, or 1
    // when the handler was refused).
    const Case cases[] = {
        {"both", false, false, {"hotKeys.unregister 2", "hotKeys.removeHandler 1"}},
        {"handler only: another application holds the combination", false, true, {"hotKeys.removeHandler 1"}},
        {"combination only: no handler was installed", true, false, {"hotKeys.unregister 1"}},
        {"neither", true, true, {}},
    };
    for (const auto& c : cases) {
        testing::FakeHotKeys service(desktop.journal);
        service.handlersRefused = c.handlersRefused;
        service.combinationTaken = c.combinationTaken;
        HotKey hotKey(service, scheduler);
        hotKey.registerHotKey(49, 6144);
        desktop.journal.clear();

        hotKey.release();
        EXPECT_EQ(hotKeyCalls(), c.released) << c.name;
        EXPECT_FALSE(hotKey.ref()) << c.name;
        EXPECT_FALSE(hotKey.handler()) << c.name;
        EXPECT_TRUE(service.handlers.empty() && service.registered.empty()) << c.name;

        desktop.journal.clear();
        hotKey.release();
        EXPECT_TRUE(hotKeyCalls().empty()) << c.name << ": a second release has nothing left to release";
    }
}

TEST_F(HotKeyTest, ATakenCombinationLeavesTheApplicationRunningAndQuitReleasesTheRest)
{
    hotKeys.combinationTaken = true;
    auto delegate = launch();
    EXPECT_FALSE(hotKeys.userPresses());
    EXPECT_NE(std::find(desktop.journal.begin(), desktop.journal.end(), "requestAuthorization"), desktop.journal.end())
        << "the launch goes on";
    delegate->openCommand();
    EXPECT_TRUE(desktop.window->visible) << "the prompt stays reachable through the menus";

    desktop.journal.clear();
    delegate->applicationWillTerminate();
    EXPECT_EQ(hotKeyCalls(), (Journal {"hotKeys.removeHandler 1"}));
}

TEST_F(HotKeyTest, AfterTerminationNoPressArrives)
{
    auto delegate = launch();
    delegate->applicationWillTerminate();
    EXPECT_EQ(hotKeyCalls(),
              (Journal {"hotKeys.installHandler", "hotKeys.register ctrl+alt+space", "hotKeys.unregister 2",
                        "hotKeys.removeHandler 1"}));
    EXPECT_FALSE(hotKeys.userPresses());
}

TEST_F(HotKeyTest, DestroyingTheObjectLeavesTheRegistrationInPlace)
{
    {
        HotKey hotKey(hotKeys, scheduler);
        hotKey.registerHotKey(49, 6144);
    }
    EXPECT_EQ(hotKeys.registered.size(), 1u);
    EXPECT_EQ(hotKeys.handlers.size(), 1u);
}

} // namespace
} // namespace orvanta
