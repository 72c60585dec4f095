#include "fakes/core_fixture.h"
#include "window/main_window.h"
#include "window/pkce.h"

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
        return controller->decidePolicy(NavigationAction{url, target, false, "GET"});
    }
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
    EXPECT_EQ(navigate("mailto:team@w.example", FrameTarget::SubFrame), PolicyAnswer::Cancel);
    EXPECT_EQ(navigate("https://other.example/embed", FrameTarget::SubFrame), PolicyAnswer::Allow);
    EXPECT_EQ(navigate("file:///etc/passwd"), PolicyAnswer::Cancel);
    EXPECT_EQ(launcher.opened, (std::vector<std::string>{"https://other.example/x", "mailto:team@w.example"}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("file:///etc/passwd"), std::string::npos);

    // The main document of another site, let through while the frame was unknown, goes too.
    EXPECT_EQ(controller->decidePolicy(NavigationResponse{"https://other.example/", true, std::nullopt, true, true}),
              PolicyAnswer::Cancel);
    EXPECT_EQ(launcher.opened.back(), "https://other.example/");

    // Tried in the window and unreachable from it: still the browser's, and no offline page.
    web().report([](WebViewDelegate& d) {
        d.didFailNavigation(true, {NavigationError::Kind::Other, "WebKitNetworkError", 399, "no host", "https://gone.example/"});
    });
    EXPECT_EQ(launcher.opened.back(), "https://gone.example/");
    EXPECT_TRUE(web().htmlLoads.empty());
    web().report([](WebViewDelegate& d) {
        d.didFailNavigation(true, {NavigationError::Kind::Other, "WebKitNetworkError", 399, "no host", "https://w.example/"});
    });
    EXPECT_EQ(web().htmlLoads.size(), 1u) << "the service itself unreachable: the offline page";
}

TEST_F(NavigationTest, AnAddressNoApplicationTakesIsLoggedWithItsSchemeOnly)
{
    launcher.unhandledSchemes = {"tel"};
    EXPECT_EQ(navigate("tel:+49301234"), PolicyAnswer::Cancel);
    EXPECT_EQ(navigate("https://other.example/x"), PolicyAnswer::Cancel);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Orvanta: keine Anwendung für \"tel:\"-Adressen (Operation not supported)"}));
}

TEST_F(NavigationTest, NewWindowsNeverOpen)
{
    controller->newWindowRequested("https://w.example/akte/att/rechnung.pdf");
    controller->newWindowRequested("https://w.example/vorzimmer");
    controller->newWindowRequested("https://other.example/");
    controller->newWindowRequested(std::nullopt);
    EXPECT_EQ(web().downloads, (std::vector<std::string>{"https://w.example/akte/att/rechnung.pdf"}));
    ASSERT_EQ(web().loads.size(), 1u);
    EXPECT_EQ(web().loads[0].url, "https://w.example/vorzimmer");
    EXPECT_EQ(web().loads[0].timeout, std::chrono::seconds(60)) << "like every other load";
    EXPECT_EQ(launcher.opened, (std::vector<std::string>{"https://other.example/"}));
}

TEST_F(NavigationTest, ASignInPathEndsTheOpeningAndStartsTheBrowserWithAProofKey)
{
    controller->open("/vorzimmer", "Vorzimmer");
    EXPECT_EQ(navigate("https://w.example/auth/microsoft/start?next=%2Finbox"), PolicyAnswer::Cancel);
    EXPECT_EQ(log.lines.back(), "Orvanta öffnen: 0 ms (geladen, Anmeldung im Systemfenster)");
    ASSERT_EQ(web().scripts.size(), 1u);
    EXPECT_EQ(web().scripts[0].arguments, (Json{{"next", "/auth/microsoft/start?next=%2Finbox"}}));
    EXPECT_EQ(web().scripts[0].script.size(), 336u);

    struct Case {
        const char* name;
        ScriptResult handoff;
        std::string start;
    };
    const Case cases[] = {
        {"the service names the start", {true, "https://idp.example/flow?x=1", {}}, "https://idp.example/flow?x=1&"},
        {"a start without a query", {true, "https://idp.example/flow", {}}, "https://idp.example/flow?"},
        {"no CSRF token on the page", {true, nullptr, {}},
         "https://w.example/auth/app/start?next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox&"},
        {"the handoff failed", {false, nullptr, "TypeError"},
         "https://w.example/auth/app/start?next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox&"},
        {"a start over plain http", {true, "http://127.0.0.1:8080/idp", {}}, "http://127.0.0.1:8080/idp?"},
        {"a scheme in capitals is still the web", {true, "HTTPS://idp.example/flow", {}}, "HTTPS://idp.example/flow?"},
        // Only the browser may be opened: anything else counts as no answer.
        {"a local file", {true, "file:///home/anna/.bashrc", {}},
         "https://w.example/auth/app/start?next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox&"},
        {"another program's scheme", {true, "smb://server/share", {}},
         "https://w.example/auth/app/start?next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox&"},
        {"a mail address", {true, "mailto:x@other.example", {}},
         "https://w.example/auth/app/start?next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox&"},
        {"not an address", {true, "/relative/start", {}},
         "https://w.example/auth/app/start?next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox&"},
    };
    const PkcePair pair = nextPair();
    for (const auto& c : cases) {
        if (web().scripts.empty()) navigate("https://w.example/auth/microsoft/start?next=%2Finbox");
        web().answer(c.handoff);
        EXPECT_EQ(launcher.opened.back(), c.start + "code_challenge=" + pair.challenge + "&code_challenge_method=S256")
            << c.name;
        EXPECT_TRUE(controller->isSigningIn());
    }
}

TEST_F(NavigationTest, OnlyACallbackForASignInUnderWayIsRedeemed)
{
    struct Case {
        const char* name;
        bool pending;
        std::string callback;
        std::string redeemed; // empty: nothing is loaded
    };
    const Case cases[] = {
        {"ticket and landing", true, "orvanta://callback?t=T1&next=%2Finbox",
         "https://w.example/auth/app/redeem?t=T1&next=%2Finbox&code_verifier="},
        {"no landing: the front office", true, "orvanta://callback?t=T1", "https://w.example/auth/app/redeem?t=T1&next=%2Fvorzimmer&code_verifier="},
        {"the first of two tickets", true, "orvanta://x/y?t=A&t=B", "https://w.example/auth/app/redeem?t=A&next=%2Fvorzimmer&code_verifier="},
        {"a ticket without a value", true, "orvanta://callback?t&next=%2Finbox", ""},
        {"no ticket", true, "orvanta://callback?next=%2Finbox", ""},
        {"no query", true, "orvanta://callback", ""},
        {"a \"?\" in the fragment is no query", true, "orvanta://cb#frag?t=X", ""},
        {"the query before a fragment with its own \"?\"", true, "orvanta://callback?t=T1#x?t=X",
         "https://w.example/auth/app/redeem?t=T1&next=%2Fvorzimmer&code_verifier="},
        {"no sign-in under way", false, "orvanta://callback?t=T1&next=%2Finbox", ""},
    };
    for (const auto& c : cases) {
        web().loads.clear();
        web().scripts.clear();
        desktop.window->visible = false;
        std::string verifier;
        if (c.pending) {
            navigate("https://w.example/auth/google/start");
            verifier = nextPair().verifier;
            web().answerValue(nullptr);
        }
        controller->handleSignInCallback(c.callback);
        EXPECT_FALSE(controller->isSigningIn()) << c.name;
        if (c.redeemed.empty()) {
            EXPECT_TRUE(web().loads.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(web().loads.size(), 1u) << c.name;
        EXPECT_EQ(web().loads[0].url, c.redeemed + verifier) << c.name;
        EXPECT_TRUE(desktop.window->visible) << c.name << ": the window comes forward";
    }
}

TEST_F(NavigationTest, ASignInStartedAgainKeepsTheProofKeyOfTheOneUnderWay)
{
    // Two clicks before the browser came back: both browser flows carry the same challenge, so
    // whichever finishes first is redeemed with the matching verifier, and the other one's late
    // callback finds no sign-in under way.
    const PkcePair pair = nextPair();
    navigate("https://w.example/auth/google/start");
    web().answerValue(nullptr);
    navigate("https://w.example/auth/google/workspace");
    web().answerValue(nullptr);
    ASSERT_EQ(launcher.opened.size(), 2u);
    for (const auto& start : launcher.opened) EXPECT_TRUE(start.ends_with("code_challenge=" + pair.challenge + "&code_challenge_method=S256"));

    controller->handleSignInCallback("orvanta://callback?t=T1");
    ASSERT_EQ(web().loads.size(), 1u);
    EXPECT_TRUE(web().loads[0].url.ends_with("t=T1&next=%2Fvorzimmer&code_verifier=" + pair.verifier));
    controller->handleSignInCallback("orvanta://callback?t=T2");
    EXPECT_EQ(web().loads.size(), 1u);

    // The next sign-in after that has a key of its own.
    const PkcePair fresh = nextPair();
    EXPECT_NE(fresh.verifier, pair.verifier);
    navigate("https://w.example/auth/google/start");
    web().answerValue(nullptr);
    EXPECT_TRUE(launcher.opened.back().ends_with("code_challenge=" + fresh.challenge + "&code_challenge_method=S256"));
}

TEST_F(NavigationTest, AnAbandonedSignInLeavesNoProofKeyForTheNextOne)
{
    using namespace std::chrono_literals;
    const PkcePair first = nextPair();
    navigate("https://w.example/auth/google/start");
    web().answerValue(nullptr);
    scheduler.advance(9min);
    // Started again shortly before the first would have expired: the time counts from here.
    navigate("https://w.example/auth/google/start");
    web().answerValue(nullptr);
    scheduler.advance(9min);
    EXPECT_TRUE(controller->isSigningIn());
    scheduler.advance(1min);
    EXPECT_FALSE(controller->isSigningIn()) << "ten minutes after the last start";

    controller->handleSignInCallback("orvanta://callback?t=LATE");
    EXPECT_TRUE(web().loads.empty()) << "a callback after that finds no sign-in";

    const PkcePair fresh = nextPair();
    navigate("https://w.example/auth/google/start");
    web().answerValue(nullptr);
    EXPECT_NE(fresh.challenge, first.challenge);
    EXPECT_TRUE(launcher.opened.back().ends_with("code_challenge=" + fresh.challenge + "&code_challenge_method=S256"));

    // A sign-in that came back disarms the expiry: the next one's key is not cut short by it.
    controller->handleSignInCallback("orvanta://callback?t=T1");
    navigate("https://w.example/auth/google/start");
    web().answerValue(nullptr);
    scheduler.advance(9min);
    EXPECT_TRUE(controller->isSigningIn());
}

} // namespace
} // namespace orvanta
