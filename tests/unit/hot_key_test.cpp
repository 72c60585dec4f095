/*
 * Follows the hot key from its request to its release. A launch through the delegate binds the
 * shortcut, a press queues an action on the scheduler, and running the scheduler opens the prompt;
 * termination or the delegate's destruction gives the binding back. The fakes share one journal,
 * and several tests compare the order of its entries. Where a test looks at a late step alone, it
 * clears the journal first, so that entries of the launch do not count.
 */
#include "app/app_delegate.h"
#include "app/hot_key.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using testing::describe;
using testing::Journal;

TEST(InstructionShortcutTest, TheHotKeyIsControlAltSpaceWithItsIdAndDescription)
{
    struct Case {
        Language language;
        const char* description;
    };
    for (const auto& c :
         {Case {Language::German, "Anweisung geben"}, Case {Language::English, "Give an instruction"}}) {
        // Id and keys stay the same in both languages; only the description is translated.
        const ShortcutRequest request = instructionShortcut(c.language);
        EXPECT_EQ(describe(request.keys), "ctrl+alt+space");
        EXPECT_EQ(request.id, "instruction");
        EXPECT_EQ(request.description, c.description);
    }
}

class HotKeyTest : public testing::CoreFixture {
protected:
    // Goes only as far as the start of the first page load; by then the shortcut is bound or
    // refused. Tests that reset the returned pointer rely on it being the last owner.
    std::shared_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_shared<AppDelegate>(appParts());
        launchUntilFirstLoadStarted(*delegate);
        return delegate;
    }
    // The journal's entries of the global shortcuts, in order.
    Journal shortcutCalls() const
    {
        Journal out;
        for (const auto& entry : desktop.journal) {
            if (entry.starts_with("shortcuts.")) out.push_back(entry);
        }
        return out;
    }
};

TEST_F(HotKeyTest, LaunchBindsTheShortcutWithItsPressActionAfterTheStatusItem)
{
    bool pressActionGivenWhenBinding = false;
    shortcuts.onBind = [&] { pressActionGivenWhenBinding = true; };
    // Set before the launch, as the description is handed over with the binding.
    environment.languages = {"en_GB"};
    auto delegate = launch();

    EXPECT_TRUE(pressActionGivenWhenBinding);
    const auto show = std::find(desktop.journal.begin(), desktop.journal.end(), "statusItem.show");
    ASSERT_NE(show, desktop.journal.end());
    // Three neighbouring entries are compared, which also shows that nothing was journalled
    // between them.
    EXPECT_EQ(Journal(show, show + 3),
              (Journal {"statusItem.show", "shortcuts.bind ctrl+alt+space", "requestAuthorization"}));
    ASSERT_EQ(shortcuts.bound.size(), 1u);
    const auto& bound = shortcuts.bound.begin()->second;
    EXPECT_EQ(bound.request.id, "instruction");
    EXPECT_EQ(bound.request.description, "Give an instruction");
    EXPECT_TRUE(bound.pressed) << "the press action is given with the binding";
}

TEST_F(HotKeyTest, APressIsQueuedAndThenOpensThePromptEachTime)
{
    auto delegate = launch();
    // The launch has shown the window and may have run scripts; closing and clearing make what the
    // press does visible.
    desktop.window->userClicksClose();
    desktop.webView->scripts.clear();

    // userPresses reports whether a binding took the press, so true means only that the action was
    // queued.
    ASSERT_TRUE(shortcuts.userPresses());
    EXPECT_FALSE(desktop.window->visible) << "nothing runs inside the desktop's handler";
    EXPECT_TRUE(desktop.webView->scripts.empty());

    scheduler.runDue();
    EXPECT_TRUE(desktop.window->visible);
    EXPECT_TRUE(desktop.window->isKey());
    ASSERT_EQ(desktop.webView->scripts.size(), 1u);
    EXPECT_EQ(desktop.webView->scripts[0].script, "window.OrvantaOmni ? (OrvantaOmni.open({}), true) : false");

    // Pressing again while the prompt is open asks the page again; nothing guards against it.
    shortcuts.userPresses();
    scheduler.runDue();
    EXPECT_EQ(desktop.webView->scripts.size(), 2u);
}

TEST_F(HotKeyTest, APressQueuedBeforeTheDelegateIsGoneDoesNothingAndTheShortcutGoesWithIt)
{
    auto delegate = launch();
    ASSERT_TRUE(shortcuts.userPresses());
    // The press is already queued at this point; the journal must stay empty when the scheduler
    // reaches it.
    delegate.reset();
    EXPECT_EQ(shortcutCalls().back(), "shortcuts.release ctrl+alt+space") << "the binding goes with its owner";
    desktop.journal.clear();
    scheduler.runDue();
    EXPECT_TRUE(desktop.journal.empty());
    EXPECT_FALSE(shortcuts.userPresses());
}

TEST_F(HotKeyTest, TerminationReleasesTheShortcutOnceAndNoPressArrivesAfter)
{
    auto delegate = launch();
    delegate->applicationWillTerminate();
    EXPECT_EQ(shortcutCalls(), (Journal {"shortcuts.bind ctrl+alt+space", "shortcuts.release ctrl+alt+space"}));
    EXPECT_TRUE(shortcuts.bound.empty());
    EXPECT_FALSE(shortcuts.userPresses());

    desktop.journal.clear();
    // Neither a second termination nor the destructor may release again what the first call gave
    // back.
    delegate->applicationWillTerminate();
    delegate.reset();
    EXPECT_TRUE(shortcutCalls().empty()) << "nothing is left to release";
}

TEST_F(HotKeyTest, TheShortcutIsReleasedBeforeTheWindowsFrameIsSaved)
{
    auto delegate = launch();
    desktop.window->userMovesTo({50, 60, 1000, 700});
    // Starts as false, so the check at the end means something only because the frame read back
    // shows that the write, and with it the hook, took place.
    bool bound = false;
    windowState.onWrite = [&] { bound = !shortcuts.bound.empty(); };
    delegate->applicationWillTerminate();
    EXPECT_EQ(windowState.read("OrvantaMain"), nlohmann::json::parse(R"({"x":50,"y":60,"width":1000,"height":700})"));
    EXPECT_FALSE(bound);
}

TEST_F(HotKeyTest, ATakenCombinationLeavesTheApplicationRunningAndQuitReleasesNothing)
{
    // Refused at once, the delegate holds no binding, which is why termination has nothing to give
    // back.
    shortcuts.combinationTaken = true;
    auto delegate = launch();
    EXPECT_FALSE(shortcuts.userPresses());
    EXPECT_NE(std::find(desktop.journal.begin(), desktop.journal.end(), "requestAuthorization"), desktop.journal.end())
        << "the launch goes on";
    delegate->openCommand();
    EXPECT_TRUE(desktop.window->visible) << "the prompt stays reachable through the menus";

    desktop.journal.clear();
    delegate->applicationWillTerminate();
    EXPECT_TRUE(shortcutCalls().empty());
}

TEST_F(HotKeyTest, DestroyingTheBindingReleasesTheShortcut)
{
    int presses = 0;
    // Binds without a delegate: the returned object alone keeps the shortcut, and destroying it is
    // the release.
    auto binding = bindQueued(shortcuts, scheduler, log, instructionShortcut(Language::German), [&] { ++presses; });
    ASSERT_TRUE(binding);
    ASSERT_EQ(shortcuts.bound.size(), 1u);
    ASSERT_TRUE(shortcuts.userPresses());
    scheduler.runDue();
    EXPECT_EQ(presses, 1);

    desktop.journal.clear();
    binding.reset();
    EXPECT_EQ(shortcutCalls(), (Journal {"shortcuts.release ctrl+alt+space"}));
    EXPECT_TRUE(shortcuts.bound.empty());
    EXPECT_FALSE(shortcuts.userPresses()) << "no press arrives once the binding is gone";
    scheduler.runDue();
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeyTest, ARefusedCombinationGivesNoBinding)
{
    shortcuts.combinationTaken = true;
    EXPECT_FALSE(bindQueued(shortcuts, scheduler, log, instructionShortcut(Language::German), [] {}));
    EXPECT_TRUE(shortcuts.bound.empty());
}

TEST_F(HotKeyTest, ADesktopThatRefusesTheShortcutLaterIsLoggedOnceAndTheApplicationRunsOn)
{
    auto delegate = launch();
    ASSERT_EQ(shortcuts.bound.size(), 1u);
    // Only lines added after this count are compared, so log lines of the launch do not matter.
    const auto before = log.lines.size();
    // Unlike a refusal while binding, this one comes when a binding is already held: presses stop,
    // but the binding object stays until termination and is released there.
    shortcuts.refuseLater();
    EXPECT_EQ(std::vector<std::string>(log.lines.begin() + static_cast<std::ptrdiff_t>(before), log.lines.end()),
              (std::vector<std::string> {"Orvanta Tastenkürzel: Der Desktop hat Strg+Alt+Leertaste nicht vergeben; "
                                         "Anweisungen nur über die Menüs"}));
    EXPECT_FALSE(shortcuts.userPresses());
    delegate->openCommand();
    EXPECT_TRUE(desktop.window->visible) << "the prompt stays reachable through the menus";

    desktop.journal.clear();
    delegate->applicationWillTerminate();
    EXPECT_EQ(shortcutCalls(), (Journal {"shortcuts.release ctrl+alt+space"}))
        << "the binding the desktop gave at first is still given back";
}

} // namespace
} // namespace orvanta
