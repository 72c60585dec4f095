#include "app/app_delegate.h"
#include "fakes/core_fixture.h"

#include <algorithm>

namespace orvanta {
namespace {

using testing::Journal;

class AppDelegateTest : public testing::CoreFixture {
protected:
    std::shared_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_shared<AppDelegate>(appParts());
        launchUntilFirstLoadStarted(*delegate);
        return delegate;
    }
};

// The window and its first page come first; the rest of the launch waits until the engine has
// started that page's load, so that none of it holds the page back or reaches the service first.
TEST_F(AppDelegateTest, LaunchBringsEverythingUpInItsOrder)
{
    auto delegate = std::make_shared<AppDelegate>(appParts());
    delegate->applicationDidFinishLaunching();
    const Journal window {
        "menuBar.install",
        "makeWebView",
        "makeWindow",
        "centre",
        "load https://workspace.orvanta.example/vorzimmer?source=mac",
        "present",
    };
    EXPECT_EQ(desktop.journal, window);
    // The window's activation that comes with it polls nothing yet.
    delegate->applicationDidBecomeActive();
    scheduler.runDue();
    EXPECT_EQ(desktop.journal, window);
    EXPECT_TRUE(http.requests.empty());
    EXPECT_TRUE(updateHttp.requests.empty());

    desktop.webView->report([](WebViewDelegate& view) { view.didStartNavigation(); });
    Journal everything = window;
    everything.insert(everything.end(),
                      {
                          "statusItem.show",
                          "shortcuts.bind ctrl+alt+space",
                          "requestAuthorization",
                          "allCookies",
                      });
    EXPECT_EQ(desktop.journal, everything);
    EXPECT_TRUE(desktop.window->isKey());
    // The tray waits for the first poll's answer, and offers no update before the check's.
    ASSERT_FALSE(statusItem.rows.empty());
    EXPECT_EQ(statusItem.rows.front().title, "Nicht angemeldet");
    for (const auto& row : statusItem.rows) EXPECT_NE(row.action.command, MenuCommand::OpenUpdate) << row.title;

    // Only once.
    desktop.webView->report([](WebViewDelegate& view) { view.didStartNavigation(); });
    EXPECT_EQ(desktop.journal, everything);
}

// A first load that fails before it starts (no network at all) brings the rest up too.
TEST_F(AppDelegateTest, AFirstLoadThatFailsBringsUpTheRestOfTheLaunch)
{
    auto delegate = std::make_shared<AppDelegate>(appParts());
    delegate->applicationDidFinishLaunching();
    desktop.webView->fail(true,
                          {NavigationError::Kind::Other, "WebKitNetworkError", 1, "offline",
                           "https://workspace.orvanta.example/vorzimmer?source=mac"});
    EXPECT_NE(std::find(desktop.journal.begin(), desktop.journal.end(), "statusItem.show"), desktop.journal.end());
}

// Started while the service was down, the window comes back once the service answers a badge
// poll in any way of its own (also refusing a signed-out user), or once the desktop has the
// network back; a failure of the service or no answer at all leaves the offline page.
TEST_F(AppDelegateTest, AnOfflineWindowLoadsTheStartPageOnceTheServiceAnswersOrTheNetworkIsBack)
{
    struct Case {
        const char* name;
        std::function<void(AppDelegateTest&)> sign;
        bool loaded;
    };
    const Case cases[] = {
        {"a record", [](AppDelegateTest& t) { t.http.answer(200, R"({"open":0,"recent":[]})"); }, true},
        {"a signed-out user refused", [](AppDelegateTest& t) { t.http.answer(401, "{}"); }, true},
        {"the network back", [](AppDelegateTest& t) { t.network.connect(); }, true},
        {"no connection", [](AppDelegateTest& t) { t.http.fail(); }, false},
        {"a gateway's failure", [](AppDelegateTest& t) { t.http.answer(502, "<html>"); }, false},
    };
    for (const auto& c : cases) {
        http.requests.clear();
        http.pending.clear();
        auto delegate = std::make_shared<AppDelegate>(appParts());
        delegate->applicationDidFinishLaunching();
        desktop.webView->fail(true,
                              {NavigationError::Kind::Other, "WebKitNetworkError", 1, "Could not connect",
                               "https://workspace.orvanta.example/vorzimmer?source=mac"});
        desktop.webView->report([](WebViewDelegate& view) { view.didStartNavigation(); });
        desktop.webView->commit("about:blank");
        desktop.webView->finish();
        ASSERT_EQ(desktop.webView->htmlLoads.size(), 1u) << c.name << ": the offline page";
        scheduler.runDue();
        ASSERT_EQ(http.pending.size(), 1u) << c.name << ": the launch's poll";
        desktop.webView->loads.clear();

        c.sign(*this);
        scheduler.runDue();
        if (c.loaded) {
            ASSERT_EQ(desktop.webView->loads.size(), 1u) << c.name;
            EXPECT_EQ(desktop.webView->loads[0].url, "https://workspace.orvanta.example/vorzimmer") << c.name;
        } else {
            EXPECT_TRUE(desktop.webView->loads.empty()) << c.name;
        }
    }
}

TEST_F(AppDelegateTest, BecomingActivePollsAtOnce)
{
    auto delegate = launch();
    scheduler.runDue();
    // Ends the launch's own poll. The clock is not advanced afterwards, so the second request can
    // only come from the activation.
    http.fail();
    delegate->applicationDidBecomeActive();
    scheduler.runDue();
    EXPECT_EQ(http.requests.size(), 2u) << "without waiting for the minute";
    EXPECT_EQ(http.requests.back().url, "https://workspace.orvanta.example/api/app/badge");
}

TEST_F(AppDelegateTest, ThePollerReadsWhetherItWasPrimedWhenTheDelegateIsMade)
{
    settings.values["SeenPrimed"] = true;
    auto delegate = std::make_shared<AppDelegate>(appParts());
    settings.values.erase("SeenPrimed");
    launchUntilFirstLoadStarted(*delegate);
    scheduler.runDue();
    // Primed, the first answer announces the case it has not seen rather than only recording it.
    http.answer(200, R"({"open":1,"recent":[{"id":5,"lane":"decide","from":"Anna","subject":"Fall 5","summary":""}]})");
    EXPECT_EQ(notifier.posted.size(), 1u);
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
    for (bool hidden : {true, false}) {
        if (hidden)
            desktop.window->userClicksClose();
        else
            desktop.window->key = false; // visible, but another application is in front
        delegate->applicationDidReopen();
        EXPECT_TRUE(desktop.window->visible);
        EXPECT_TRUE(desktop.window->key);
    }
    // The one load is the launch's; a rebuilt window or a reload would add a second.
    EXPECT_EQ(desktop.webView->loads.size(), 1u) << "the same window and page come back";
}

TEST_F(AppDelegateTest, TerminationSavesAMoveMadeJustBefore)
{
    auto delegate = launch();
    desktop.window->userMovesTo({50, 60, 1000, 700});
    // The scheduler is not run after the move, so a save still waiting there would be lost unless
    // termination writes it.
    delegate->applicationWillTerminate();
    EXPECT_EQ(windowState.read("OrvantaMain"), nlohmann::json::parse(R"({"x":50,"y":60,"width":1000,"height":700})"));
}

} // namespace
} // namespace orvanta
