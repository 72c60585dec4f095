#include "fakes/core_fixture.h"
#include "window/main_window.h"
#include "window/pkce.h"
#include "window/system_sign_in.h"

namespace orvanta {
namespace {

using Json = nlohmann::json;

class NavigationTest : public testing::CoreFixture {
public:
    void SetUp() override
    {
        settings.values["BaseURL"] = "https://w.example";
        controller = MainWindow::create(ports());
        desktop.webView->loads.clear();
    }
    testing::FakeWebView& web() { return *desktop.webView; }
    PolicyAnswer navigate(const std::string& url, FrameTarget target = FrameTarget::MainFrame)
    {
        return controller->decidePolicy(NavigationAction {url, target, false, "GET"});
    }
    // The user's next click: the pace of the addresses handed over takes it for another.
    void nextClick() { scheduler.advance(handOffGap); }
    // The verifier and challenge the next sign-in will use.
    PkcePair nextPair() const
    {
        testing::CountingRandom copy = random;
        return pkcePair(copy);
    }

    std::shared_ptr<MainWindow> controller;
};

TEST_F(NavigationTest, OutsideAddressesGoToTheDesktopAndLocalOnesNowhere)
{
    EXPECT_EQ(navigate("https://other.example/x"), PolicyAnswer::Cancel);
    nextClick();
    EXPECT_EQ(navigate("mailto:team@w.example", FrameTarget::SubFrame), PolicyAnswer::Cancel);
    EXPECT_EQ(navigate("https://other.example/embed", FrameTarget::SubFrame), PolicyAnswer::Allow);
    EXPECT_EQ(navigate("file:///etc/passwd"), PolicyAnswer::Cancel);
    EXPECT_EQ(launcher.opened, (std::vector<std::string> {"https://other.example/x", "mailto:team@w.example"}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("file:///etc/passwd"), std::string::npos);

    // The main document of another site, let through while the frame was unknown, goes too.
    nextClick();
    EXPECT_EQ(controller->decidePolicy(NavigationResponse {"https://other.example/", true, std::nullopt, true, true}),
              PolicyAnswer::Cancel);
    EXPECT_EQ(launcher.opened.back(), "https://other.example/");

    // Tried in the window and unreachable from it: still the browser's, and no offline page.
    nextClick();
    web().report([](WebViewDelegate& d) {
        d.didFailNavigation(
            true, {NavigationError::Kind::Other, "WebKitNetworkError", 399, "no host", "https://gone.example/"});
    });
    EXPECT_EQ(launcher.opened.back(), "https://gone.example/");
    EXPECT_TRUE(web().htmlLoads.empty());
    web().report([](WebViewDelegate& d) {
        d.didFailNavigation(true,
                            {NavigationError::Kind::Other, "WebKitNetworkError", 399, "no host", "https://w.example/"});
    });
    EXPECT_EQ(web().htmlLoads.size(), 1u) << "the service itself unreachable: the offline page";
}

TEST_F(NavigationTest, AnAddressNoApplicationTakesIsLoggedWithItsSchemeOnly)
{
    launcher.unhandledSchemes = {"tel"};
    EXPECT_EQ(navigate("tel:+49301234"), PolicyAnswer::Cancel);
    nextClick();
    EXPECT_EQ(navigate("https://other.example/x"), PolicyAnswer::Cancel);
    EXPECT_EQ(log.lines,
              (std::vector<std::string> {"Orvanta: keine Anwendung für \"tel:\"-Adressen (Operation not supported)"}));
}

TEST_F(NavigationTest, NewWindowsNeverOpen)
{
    controller->newWindowRequested("https://w.example/akte/att/rechnung.pdf");
    controller->newWindowRequested("https://w.example/vorzimmer");
    controller->newWindowRequested("https://other.example/");
    controller->newWindowRequested(std::nullopt);
    // Four requests have four different ends: a download, a load in the existing window, a
    // hand-off to the launcher and, without an address, nothing.
    EXPECT_EQ(web().downloads, (std::vector<std::string> {"https://w.example/akte/att/rechnung.pdf"}));
    ASSERT_EQ(web().loads.size(), 1u);
    EXPECT_EQ(web().loads[0].url, "https://w.example/vorzimmer");
    EXPECT_EQ(web().loads[0].timeout, std::chrono::seconds(60)) << "like every other load";
    EXPECT_EQ(launcher.opened, (std::vector<std::string> {"https://other.example/"}));
}

TEST_F(NavigationTest, OneClickHandsOneAddressToTheBrowser)
{
    // A click whose handler opens thirty windows of another site: the engine asks for each at once.
    for (int i = 0; i < 30; ++i) controller->newWindowRequested("https://other.example/fenster/" + std::to_string(i));
    EXPECT_EQ(launcher.opened, std::vector<std::string> {"https://other.example/fenster/0"});
    ASSERT_EQ(log.lines.size(), 1u) << "one line for all the rest";
    EXPECT_EQ(log.lines[0],
              "Orvanta: Ein Klick öffnet nur eine Adresse im Browser; weitere nicht geöffnet, zuerst "
              "https://other.example/fenster/1");
    // Other ways out of the window count as well: a frame's mail link in the same handler.
    EXPECT_EQ(navigate("mailto:team@w.example", FrameTarget::SubFrame), PolicyAnswer::Cancel);
    EXPECT_EQ(launcher.opened.size(), 1u);

    // The page's own windows still load here and download.
    controller->newWindowRequested("https://w.example/vorzimmer");
    EXPECT_EQ(web().loads.size(), 1u);

    // The next click hands its address over.
    nextClick();
    controller->newWindowRequested("https://other.example/weiter");
    EXPECT_EQ(launcher.opened.back(), "https://other.example/weiter");
    // An opening from outside the page is the user's next step as well.
    controller->newWindowRequested("https://other.example/wieder");
    EXPECT_EQ(launcher.opened.back(), "https://other.example/weiter") << "the same click";
    controller->open("/vorzimmer", "");
    controller->newWindowRequested("https://other.example/wieder");
    EXPECT_EQ(launcher.opened.back(), "https://other.example/wieder") << "after an opening";
    // A long address is logged by its start only.
    controller->newWindowRequested("https://other.example/" + std::string(5000, 'x'));
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_LT(log.lines[2].size(), 400u);
    EXPECT_TRUE(log.lines[2].ends_with("xx \u2026")) << log.lines[2];
}

TEST_F(NavigationTest, ASignInPathEndsTheOpeningAndAsksThePageForTheBrowsersStart)
{
    controller->open("/vorzimmer", "Vorzimmer");
    EXPECT_EQ(navigate("https://w.example/auth/microsoft/start?next=%2Finbox"), PolicyAnswer::Cancel);
    EXPECT_EQ(log.lines.back(), "Orvanta öffnen: 0 ms (geladen, Anmeldung im Systemfenster)");
    ASSERT_EQ(web().scripts.size(), 1u);
    EXPECT_EQ(web().scripts[0].arguments, (Json {{"next", "/auth/microsoft/start?next=%2Finbox"}}));
    EXPECT_EQ(web().scripts[0].script, SystemSignIn::handoffScript());

    const PkcePair pair = nextPair();
    web().answerValue(nullptr);
    EXPECT_EQ(launcher.opened.back(),
              "https://w.example/auth/app/start?next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox&"
              "code_challenge=" +
                  pair.challenge + "&code_challenge_method=S256");
    EXPECT_TRUE(controller->isSigningIn());

    web().loads.clear();
    controller->handleSignInCallback("orvanta://callback?t=T1");
    EXPECT_FALSE(controller->isSigningIn());
    ASSERT_EQ(web().loads.size(), 1u);
    EXPECT_EQ(web().loads[0].url,
              "https://w.example/auth/app/redeem?t=T1&next=%2Fvorzimmer&code_verifier=" + pair.verifier);
}

} // namespace
} // namespace orvanta
