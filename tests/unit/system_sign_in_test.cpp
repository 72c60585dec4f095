#include "fakes/core_fixture.h"
#include "window/pkce.h"
#include "window/system_sign_in.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// The sign-in on its own, with a web view and a window of fakes, and the openings it ends noted.
class SystemSignInTest : public testing::CoreFixture {
public:
    SystemSignInTest() { settings.values["BaseURL"] = "https://w.example"; }

    // Starts a sign-in from a sign-in address and lets the page answer the hand-off.
    void startAnswered(const ScriptResult& handoff, const std::string& next = "/auth/google/start")
    {
        signIn->start(next);
        web.answer(handoff);
    }
    // The verifier and challenge the next sign-in will use.
    PkcePair nextPair() const
    {
        testing::CountingRandom copy = random;
        return pkcePair(copy);
    }

    // A sign-in of its own, with nothing under way.
    std::shared_ptr<SystemSignIn> freshSignIn()
    {
        return std::make_shared<SystemSignIn>(
            SystemSignIn::Parts {config, web, window, scheduler, random, launcher, log,
                                 [this](OpeningResult result) { endedOpenings.push_back(openingResultText(result)); }});
    }

    testing::FakeWebView web {WebViewConfig {}, desktop.journal};
    testing::FakeWindow window {WindowStyle {}, desktop.journal};
    std::vector<std::string> endedOpenings;
    std::shared_ptr<SystemSignIn> signIn = freshSignIn();
};

const ScriptResult noAnswer {true, nullptr, {}};

TEST_F(SystemSignInTest, EndsTheOpeningAndAsksThePageWhereTheBrowserStarts)
{
    signIn->start("/auth/microsoft/start?next=%2Finbox");
    EXPECT_EQ(endedOpenings, (std::vector<std::string> {"Anmeldung im Systemfenster"}));
    ASSERT_EQ(web.scripts.size(), 1u);
    EXPECT_EQ(web.scripts[0].arguments, (Json {{"next", "/auth/microsoft/start?next=%2Finbox"}}));
    EXPECT_TRUE(launcher.opened.empty()) << "the browser waits for the page's answer";
}

TEST_F(SystemSignInTest, TheBrowserStartsWhereTheServiceSaysOrAtTheApplicationsOwnStart)
{
    const std::string ownStart =
        "https://w.example/auth/app/start?next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox&";
    struct Case {
        const char* name;
        ScriptResult handoff;
        std::string start;
    };
    const Case cases[] = {
        {"the service names the start", {true, "https://idp.example/flow?x=1", {}}, "https://idp.example/flow?x=1&"},
        {"a start without a query", {true, "https://idp.example/flow", {}}, "https://idp.example/flow?"},
        {"no CSRF token on the page", noAnswer, ownStart},
        {"the handoff failed", {false, nullptr, "TypeError"}, ownStart},
        {"a start over plain http", {true, "http://127.0.0.1:8080/idp", {}}, "http://127.0.0.1:8080/idp?"},
        {"a scheme in capitals is still the web", {true, "HTTPS://idp.example/flow", {}}, "HTTPS://idp.example/flow?"},
        // Only the browser may be opened: anything else counts as no answer.
        {"a local file", {true, "file:///home/anna/.bashrc", {}}, ownStart},
        {"another program's scheme", {true, "smb://server/share", {}}, ownStart},
        {"a mail address", {true, "mailto:x@other.example", {}}, ownStart},
        {"not an address", {true, "/relative/start", {}}, ownStart},
    };
    const PkcePair pair = nextPair();
    for (const auto& c : cases) {
        startAnswered(c.handoff, "/auth/microsoft/start?next=%2Finbox");
        EXPECT_EQ(launcher.opened.back(), c.start + "code_challenge=" + pair.challenge + "&code_challenge_method=S256")
            << c.name;
        EXPECT_TRUE(signIn->isUnderWay());
    }
}

TEST_F(SystemSignInTest, OnlyACallbackForASignInUnderWayIsRedeemed)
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
        {"no landing: the front office", true, "orvanta://callback?t=T1",
         "https://w.example/auth/app/redeem?t=T1&next=%2Fvorzimmer&code_verifier="},
        {"the first of two tickets", true, "orvanta://x/y?t=A&t=B",
         "https://w.example/auth/app/redeem?t=A&next=%2Fvorzimmer&code_verifier="},
        {"a ticket without a value", true, "orvanta://callback?t&next=%2Finbox", ""},
        {"no ticket", true, "orvanta://callback?next=%2Finbox", ""},
        {"no query", true, "orvanta://callback", ""},
        {"a \"?\" in the fragment is no query", true, "orvanta://cb#frag?t=X", ""},
        {"the query before a fragment with its own \"?\"", true, "orvanta://callback?t=T1#x?t=X",
         "https://w.example/auth/app/redeem?t=T1&next=%2Fvorzimmer&code_verifier="},
        {"no sign-in under way", false, "orvanta://callback?t=T1&next=%2Finbox", ""},
    };
    for (const auto& c : cases) {
        signIn = freshSignIn();
        web.loads.clear();
        window.visible = false;
        std::string verifier;
        if (c.pending) {
            verifier = nextPair().verifier;
            startAnswered(noAnswer);
        }
        signIn->handleCallback(c.callback);
        if (c.redeemed.empty()) {
            EXPECT_TRUE(web.loads.empty()) << c.name;
            // Any page or program can send a callback: one that redeems nothing leaves the
            // sign-in under way, so that the browser's own callback still finds its key.
            EXPECT_EQ(signIn->isUnderWay(), c.pending) << c.name;
            continue;
        }
        EXPECT_FALSE(signIn->isUnderWay()) << c.name;
        ASSERT_EQ(web.loads.size(), 1u) << c.name;
        EXPECT_EQ(web.loads[0].url, c.redeemed + verifier) << c.name;
        EXPECT_TRUE(window.visible) << c.name << ": the window comes forward";
    }
}

TEST_F(SystemSignInTest, ACallbackWithoutATicketLeavesTheBrowsersOwnCallbackItsKey)
{
    const PkcePair pair = nextPair();
    startAnswered(noAnswer);
    for (const std::string forged : {"orvanta://callback", "orvanta://callback#t=X", "orvanta://callback?t",
                                     "orvanta://callback?next=%2Fsomewhere"}) {
        signIn->handleCallback(forged);
    }
    EXPECT_TRUE(web.loads.empty());
    signIn->handleCallback("orvanta://callback?t=T1&next=%2Finbox");
    ASSERT_EQ(web.loads.size(), 1u);
    EXPECT_EQ(web.loads[0].url, "https://w.example/auth/app/redeem?t=T1&next=%2Finbox&code_verifier=" + pair.verifier);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SystemSignInTest, ASignInStartedAgainKeepsTheProofKeyOfTheOneUnderWay)
{
    // Two clicks before the browser came back: both browser flows carry the same challenge, so
    // whichever finishes first is redeemed with the matching verifier, and the other one's late
    // callback finds no sign-in under way.
    const PkcePair pair = nextPair();
    startAnswered(noAnswer, "/auth/google/start");
    startAnswered(noAnswer, "/auth/google/workspace");
    ASSERT_EQ(launcher.opened.size(), 2u);
    for (const auto& start : launcher.opened)
        EXPECT_TRUE(start.ends_with("code_challenge=" + pair.challenge + "&code_challenge_method=S256"));

    signIn->handleCallback("orvanta://callback?t=T1");
    ASSERT_EQ(web.loads.size(), 1u);
    EXPECT_TRUE(web.loads[0].url.ends_with("t=T1&next=%2Fvorzimmer&code_verifier=" + pair.verifier));
    signIn->handleCallback("orvanta://callback?t=T2");
    EXPECT_EQ(web.loads.size(), 1u);

    // The next sign-in after that has a key of its own.
    const PkcePair fresh = nextPair();
    EXPECT_NE(fresh.verifier, pair.verifier);
    startAnswered(noAnswer);
    EXPECT_TRUE(launcher.opened.back().ends_with("code_challenge=" + fresh.challenge + "&code_challenge_method=S256"));
}

TEST_F(SystemSignInTest, AnAbandonedSignInLeavesNoProofKeyForTheNextOne)
{
    const PkcePair first = nextPair();
    startAnswered(noAnswer);
    scheduler.advance(9min);
    // Started again shortly before the first would have expired: the time counts from here.
    startAnswered(noAnswer);
    scheduler.advance(9min);
    EXPECT_TRUE(signIn->isUnderWay());
    scheduler.advance(1min);
    EXPECT_FALSE(signIn->isUnderWay()) << "ten minutes after the last start";

    signIn->handleCallback("orvanta://callback?t=LATE");
    EXPECT_TRUE(web.loads.empty()) << "a callback after that finds no sign-in";
    // The user waits in vain otherwise: the late return is noted, once.
    EXPECT_EQ(log.lines,
              (std::vector<std::string> {"Orvanta Anmeldung: abgelaufen, der Browser kam erst nach "
                                         "mehr als 10 Minuten zurück; nicht eingelöst"}));
    signIn->handleCallback("orvanta://callback?t=LATE");
    EXPECT_EQ(log.lines.size(), 1u);

    const PkcePair fresh = nextPair();
    startAnswered(noAnswer);
    EXPECT_NE(fresh.challenge, first.challenge);
    EXPECT_TRUE(launcher.opened.back().ends_with("code_challenge=" + fresh.challenge + "&code_challenge_method=S256"));

    // A sign-in that came back disarms the expiry: the next one's key is not cut short by it.
    signIn->handleCallback("orvanta://callback?t=T1");
    startAnswered(noAnswer);
    scheduler.advance(9min);
    EXPECT_TRUE(signIn->isUnderWay());
    EXPECT_EQ(log.lines.size(), 1u) << "only the late callback was noted";
}

TEST_F(SystemSignInTest, ACallbackNoSignInAskedForIsDroppedWithoutANote)
{
    // Nothing expired: a callback sent by some program while no sign-in ran, or one without a
    // ticket after the expiry, is not the user's sign-in coming back late.
    signIn->handleCallback("orvanta://callback?t=T1");
    startAnswered(noAnswer);
    scheduler.advance(10min);
    signIn->handleCallback("orvanta://callback?next=%2Finbox");
    // A sign-in started after the expiry takes the next callback as its own.
    startAnswered(noAnswer);
    signIn->handleCallback("orvanta://callback?t=T2");
    EXPECT_EQ(web.loads.size(), 1u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SystemSignInTest, AnswersAndTimersThatComeAfterTheSignInIsGoneDoNothing)
{
    startAnswered(noAnswer);
    signIn->start("/auth/google/start");
    signIn.reset();
    const auto opened = launcher.opened.size();
    web.answer(noAnswer);
    EXPECT_EQ(launcher.opened.size(), opened) << "no browser for a hand-off answered too late";
    scheduler.advance(10min); // the expiry finds the sign-in gone
}

} // namespace
} // namespace orvanta
