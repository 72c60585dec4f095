#include "app/app_delegate.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using testing::Journal;

class AppDelegateTest : public testing::CoreFixture {
protected:
    std::shared_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_shared<AppDelegate>(appPorts());
        delegate->applicationDidFinishLaunching();
        return delegate;
    }
};

TEST_F(AppDelegateTest, LaunchBringsEverythingUpInItsOrder)
{
    auto delegate = launch();
    ASSERT_TRUE(delegate->main());
    EXPECT_EQ(desktop.journal,
              (Journal {
                  "menuBar.install",
                  "makeWebView",
                  "makeWindow",
                  "centre",
                  "load https://workspace.orvanta.example/vorzimmer?source=mac",
                  "present",
                  "statusItem.show",
                  "hotKeys.installHandler",
                  "hotKeys.register ctrl+alt+space",
                  "requestAuthorization",
                  "allCookies",
              }));
    EXPECT_TRUE(desktop.window->isKey());
    EXPECT_FALSE(delegate->last());
    EXPECT_FALSE(delegate->update());
}

TEST_F(AppDelegateTest, BecomingActivePollsAtOnce)
{
    auto delegate = launch();
    scheduler.runDue();
    http.fail();
    delegate->applicationDidBecomeActive();
    scheduler.runDue();
    EXPECT_EQ(http.requests.size(), 2u) << "without waiting for the minute";
    EXPECT_EQ(http.requests.back().url, "https://workspace.orvanta.example/api/app/badge");
}

TEST_F(AppDelegateTest, ThePollerReadsWhetherItWasPrimedWhenTheDelegateIsMade)
{
    settings.values["SeenPrimed"] = true;
    auto delegate = std::make_shared<AppDelegate>(appPorts());
    settings.values.erase("SeenPrimed");
    EXPECT_TRUE(delegate->badge().primed());
}

TEST_F(AppDelegateTest, ClosingTheLastWindowNeverQuits)
{
    auto delegate = launch();
    desktop.window->userClicksClose();
    EXPECT_FALSE(delegate->applicationShouldTerminateAfterLastWindowClosed());
}

TEST_F(AppDelegateTest, AReopenBringsTheWindowBackWhetherHiddenOrBehindOthers)
{
    auto delegate = launch();
    for (bool hasVisibleWindows : {false, true}) {
        if (!hasVisibleWindows)
            desktop.window->userClicksClose();
        else
            desktop.window->key = false; // visible, but another application is in front
        EXPECT_TRUE(delegate->applicationShouldHandleReopen(hasVisibleWindows));
        EXPECT_TRUE(desktop.window->visible);
        EXPECT_TRUE(desktop.window->key);
    }
    EXPECT_EQ(desktop.webView->loads.size(), 1u) << "the same window and page come back";
}

TEST_F(AppDelegateTest, TerminationSavesAMoveMadeJustBefore)
{
    auto delegate = launch();
    desktop.window->userMovesTo({50, 60, 1000, 700});
    delegate->applicationWillTerminate();
    EXPECT_EQ(windowState.read("OrvantaMain"), nlohmann::json::parse(R"({"x":50,"y":60,"width":1000,"height":700})"));
}

} // namespace
} // namespace orvanta
