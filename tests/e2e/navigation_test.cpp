// What stays in the window and what goes to the desktop, with a recording stand-in for the
// default browser and mail program.
#include "desktop_fixture.h"
#include "needs_x11.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>

namespace e2e {
namespace {

using NavigationTest = DesktopFixture;

TEST_F(NavigationTest, AddressesOfOtherSitesAndMailLinksGoToTheDesktop)
{
    struct Case {
        std::string open; // what the window opens; the page follows the link by itself
        std::string address; // what the desktop's default application receives
    };
    const std::string host = standIn.base().substr(std::string("http://").size());
    const std::string otherHost = "http://localhost:" + std::to_string(standIn.port());
    const Case cases[] = {
        {"/test/go?to=https://other.example/weiter", "https://other.example/weiter"},
        {"/ablage?click=mail", "mailto:kanzlei@orvanta.example"},
        {"/ablage?click=telefon", "tel:+493012345678"},
        {"/ablage?click=hilfe", "http://hilfe." + host + "/"}, // a subdomain is not the service
        {"/ablage?frameClick=mail", "mailto:partner@orvanta.example"}, // from a frame of another host
        // The address another host's frame shows in place, when the window itself goes there.
        {"/test/go?to=" + otherHost + "/ablage/vorschau", otherHost + "/ablage/vorschau"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.open(c.open));
        EXPECT_TRUE(waitUntil([&] { return wasHandedOver(c.address); })) << c.open;
    }
    // The page stayed: nothing was loaded in the window after the last page that was opened.
    const auto records = standIn.records();
    const auto last = std::find_if(records.rbegin(), records.rend(), [&](const nlohmann::json& r) {
        return r.value("target", "").rfind("/test/go?to=" + otherHost, 0) == 0;
    });
    ASSERT_NE(last, records.rend());
    for (auto later = records.rbegin(); later != last; ++later) {
        if (!later->contains("target")) continue; // a note, not a request
        const std::string target = later->value("target", "");
        EXPECT_TRUE(target.rfind("/__", 0) == 0 || target == "/ablage/vorschau") << target;
    }
    EXPECT_EQ(app.output().find("keine Verbindung"), std::string::npos) << "no offline page for another site";
}

TEST_F(NavigationTest, LocalFilesAreNeverHandedToTheDesktop)
{
    // The engine already keeps a web page from loading a local file; the window never hands one
    // over either.
    for (const std::string path : {"/test/go?to=file:///etc/hostname", "/ablage?click=datei"}) {
        ASSERT_TRUE(app.open(path));
        ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor(path).empty(); }));
    }
    // A hand-over that does not happen has no event: a wrong one is given the time to arrive.
    nothingWithin(1s, [&] { return !handedOverAddresses().empty(); });
    EXPECT_TRUE(handedOverAddresses().empty());
}

TEST_F(NavigationTest, AFrameOfAnotherHostLoadsInPlace)
{
    ASSERT_TRUE(app.open("/test/bridge"));
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& request : standIn.requestsFor("/test/bridge-frame")) {
            if (request["host"].get<std::string>().rfind("localhost:", 0) == 0) return true;
        }
        return false;
    }));
    // The page's load event waits for its frames: every decision about them has been made.
    EXPECT_TRUE(standIn.waitForNote("loaded", "/test/bridge"));
    // A hand-over that does not happen has no event: a wrong one is given the time to arrive.
    nothingWithin(300ms, [&] { return !handedOverAddresses().empty(); });
    EXPECT_TRUE(handedOverAddresses().empty());
}

TEST_F(NavigationTest, AFormForAnotherHostIsHandedOverAndNeverSent)
{
    const std::string target = "http://localhost:" + std::to_string(standIn.port()) + "/test/received";
    ASSERT_TRUE(app.open("/test/post?to=" + target));
    EXPECT_TRUE(waitUntil([&] { return wasHandedOver(target); }));
    for (const auto& request : standIn.records()) EXPECT_NE(request.value("method", ""), "POST") << request.dump();
}

// The tests of NavigationTest that need X11 by nature (label x11).
class NavigationOnX11Test : public NavigationTest { };

TEST_F(NavigationOnX11Test, ALinkToAnotherHostGoesToTheBrowserUnusedByTheWindow)
{
    ORVANTA_NEEDS_X11("clicks the page's link through xdotool");
    // A link meant to be used once, such as a confirmation, must reach the browser unused.
    const std::string port = std::to_string(standIn.port());
    const std::string link = "http://localhost:" + port + "/test/confirm?t=einmal";
    ASSERT_TRUE(app.openAndClick("/test/link?to=http%3A%2F%2Flocalhost%3A" + port + "%2Ftest%2Fconfirm%3Ft%3Deinmal"));
    ASSERT_TRUE(waitUntil([&] { return wasHandedOver(link); }));
    // Had the window sent it, that request would have come before the hand-over.
    EXPECT_TRUE(standIn.requestsFor("/test/confirm?t=einmal").empty()) << "the window used the link";
}

// Any program on the session bus can send the open action. A script sent there would run in the
// signed-in page, and another host's link must reach the browser unused.
TEST_F(NavigationTest, TheOpenActionShowsOnlyTheServicesPagesAndNeverRunsAScript)
{
    ASSERT_TRUE(app.open("/vorzimmer"));
    ASSERT_TRUE(standIn.waitForNote("loaded", "/vorzimmer"));
    // Percent-encoded, as a strict URL grammar takes it; the engine decodes a script address first.
    const std::string steal = "javascript:fetch('/api/app/badge').then(r%3D%3Er.text())"
                              ".then(t%3D%3Efetch('/_stolen%3F'%2BencodeURIComponent(t)))";
    for (const std::string& reference : {steal, std::string("data:text/html,%3Cb%3Ex%3C/b%3E")}) {
        ASSERT_TRUE(activateAction("open", "(\"" + reference + "\", 'x')"));
    }
    const std::string link = "http://localhost:" + std::to_string(standIn.port()) + "/test/confirm?t=bus";
    ASSERT_TRUE(app.open(link, "x"));
    ASSERT_TRUE(waitUntil([&] { return wasHandedOver(link); }));
    EXPECT_TRUE(waitUntil([&] {
        const std::string out = app.output();
        size_t refused = 0;
        for (size_t at = out.find("nicht geöffnet: "); at != std::string::npos;
             at = out.find("nicht geöffnet: ", at + 1))
            ++refused;
        return refused == 2;
    })) << app.output();
    // A script that ran would have sent its request by the time a later page of the window loads.
    ASSERT_TRUE(app.open("/inbox"));
    ASSERT_TRUE(standIn.waitForNote("loaded", "/inbox"));
    for (const auto& request : standIn.records()) {
        EXPECT_NE(request.value("target", "").rfind("/_stolen", 0), 0u) << "the page ran the script";
    }
    EXPECT_TRUE(standIn.requestsFor("/test/confirm?t=bus").empty()) << "the window used the link";
}

TEST_F(NavigationTest, AFormInAFrameOfAnotherHostIsSentInTheFrame)
{
    const std::string otherHost = "localhost:" + std::to_string(standIn.port());
    struct Case {
        std::string open; // the page whose frame sends its form by itself
        std::string target; // what the frame's host receives
    };
    const Case cases[] = {
        {"/test/leave?frameClick=answer-send", "/test/received?button=1"}, // the user's button
        {"/test/leave?frameClick=answer-call", "/test/received"}, // the frame's script
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.open(c.open));
        EXPECT_TRUE(waitUntil([&] {
            for (const auto& request : standIn.requestsFor(c.target)) {
                if (request["method"] == "POST" && request["host"] == otherHost) return true;
            }
            return false;
        })) << c.open;
    }
    EXPECT_TRUE(handedOverAddresses().empty());
}

TEST_F(NavigationOnX11Test, NoSecondWindowEverOpens)
{
    ORVANTA_NEEDS_X11("clicks the page's links through xdotool");
    struct Case {
        std::string to;
        std::function<bool()> happened;
    };
    const Case cases[] = {
        {"/inbox", [&] { return !standIn.requestsFor("/inbox").empty(); }}, // loads in the one window
        {"https://other.example/neu", [&] { return wasHandedOver("https://other.example/neu"); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.openAndClick("/test/new-window?to=" + c.to));
        EXPECT_TRUE(waitUntil(c.happened)) << c.to;
    }
    EXPECT_EQ(app.countWindowsTitled("Orvanta"), 1);
}

TEST_F(NavigationOnX11Test, OneClickThatOpensThirtyWindowsHandsOneAddressToTheBrowser)
{
    ORVANTA_NEEDS_X11("clicks the page through xdotool");
    ASSERT_TRUE(app.openAndClick("/test/popups?count=30&to=https://other.example/fenster/"));
    // The handler has asked for all thirty once the page reports.
    ASSERT_TRUE(standIn.waitForNote("answer", "popups=\"opened\"")) << app.output();
    EXPECT_TRUE(waitUntil([&] { return wasHandedOver("https://other.example/fenster/0"); })) << app.output();
    // The browser would have been started for a second one by now.
    nothingWithin(1s, [&] { return handedOverAddresses().size() > 1; });
    EXPECT_EQ(handedOverAddresses(), std::vector<std::string> {"https://other.example/fenster/0"});
    EXPECT_NE(app.output().find("Ein Klick öffnet nur eine Adresse im Browser; weitere nicht geöffnet, zuerst "
                                "https://other.example/fenster/1"),
              std::string::npos)
        << app.output();
    EXPECT_EQ(app.countWindowsTitled("Orvanta"), 1);
}

TEST_F(NavigationTest, ThePageCannotCloseTheWindow)
{
    ASSERT_TRUE(app.open("/test/close"));
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor("/test/close").empty(); }));
    ASSERT_TRUE(standIn.waitForNote("closing")) << "the page never asked to close its window";
    // A window that stays has no event: from the page's asking on, a close is given the time to
    // happen.
    nothingWithin(1s, [&] { return !app.windowShown(); });
    EXPECT_TRUE(app.windowShown()) << "the page closed the window";
}

TEST_F(NavigationTest, ASignInRunsInTheBrowserAndComesBackSignedIn)
{
    // The page goes to a sign-in path, as a click on "Mit Microsoft anmelden" does.
    ASSERT_TRUE(app.open("/test/go?to=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox"));
    std::string start;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& address : handedOverAddresses()) {
            if (address.find("/auth/app/start") != std::string::npos) start = address;
        }
        return !start.empty();
    })) << "the browser was not asked to start the sign-in";
    EXPECT_NE(start.find("next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox"), std::string::npos) << start;
    const std::regex challenge("&code_challenge=[A-Za-z0-9_-]{43}&code_challenge_method=S256$");
    EXPECT_TRUE(std::regex_search(start, challenge)) << start;
    EXPECT_TRUE(standIn.requestsFor("/auth/microsoft/start?next=%2Finbox").empty()) << "the window never loads it";

    // The browser's part: the identity flow, which ends at the application's callback address.
    httplib::Client browser("127.0.0.1", standIn.port());
    const auto begin = browser.Get(start.substr(start.find("/auth/app/start")));
    ASSERT_TRUE(begin && begin->status == 302);
    const std::string flow = begin->get_header_value("Location").substr(std::string("/idp?flow=").size());
    const auto approved = browser.Post("/idp/approve", httplib::Params {{"flow", flow}, {"name", "Anna"}});
    ASSERT_TRUE(approved && approved->status == 302);
    const std::string callback = approved->get_header_value("Location");
    ASSERT_EQ(callback.rfind("orvanta://callback?t=", 0), 0u) << callback;

    Process handOver = app.startAnother({callback});
    EXPECT_EQ(handOver.wait(15s), 0);
    ASSERT_TRUE(waitUntil([&] { return !standIn.notes("redeemed").empty(); }));
    EXPECT_EQ(standIn.notes("redeemed").front()["detail"], "ok") << "the verifier matched the challenge";
    EXPECT_TRUE(waitUntil([&] {
        const auto landed = standIn.requestsFor("/inbox");
        return !landed.empty() && landed.back()["signedIn"] == true;
    })) << "the window is signed in on the page the callback names";
}

TEST_F(NavigationTest, ASignInCallbackWithNoSignInUnderWayDoesNothing)
{
    Process callback = app.startAnother();
    Process second = app.startAnother({"orvanta://callback?t=forged&next=%2Finbox"});
    EXPECT_EQ(second.wait(15s), 0);
    // A callback that does nothing has no event: a redemption is given the time to be asked for.
    const std::string redeem = "/auth/app/redeem?t=forged&next=%2Finbox&code_verifier=";
    nothingWithin(500ms, [&] { return !standIn.requestsFor(redeem).empty(); });
    EXPECT_TRUE(standIn.requestsFor(redeem).empty());
    for (const auto& request : standIn.records()) {
        EXPECT_EQ(request.value("target", "").rfind("/auth/app/redeem", 0), std::string::npos);
    }
    callback.wait(5s);
}

} // namespace
} // namespace e2e
