/*
 * Creates a MainWindow over the fixture's fake ports and checks what it sets up, loads, saves and
 * passes on. Tests put settings, saved frames and attached devices into the fakes before calling
 * make, because the window reads them as it is created. What a user, a page or a device does
 * afterwards is played through the fakes, and delayed work becomes due when the scheduler is
 * advanced. Several tests drop the controller on purpose, to show that neither a pending save nor
 * the message handler depends on it or keeps it alive.
 */
#include "fakes/core_fixture.h"
#include "window/main_window.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Adds a single helper to the core fixture. Its make() takes the ports afresh on each call, so a
// value changed in the fixture between two calls counts for the second.
class MainWindowTest : public testing::CoreFixture {
protected:
    std::shared_ptr<MainWindow> make() { return MainWindow::create(ports()); }
};

// The back and forward swipes are on while a touchpad or a touch screen is attached, from the
// window's creation on and as devices come and go.
TEST_F(MainWindowTest, SwipesAreOnWhileADeviceThatSwipesIsAttached)
{
    // Both starting states are tried, and the device then changes twice, so switching on and
    // switching off are each seen after either start.
    for (const bool atCreation : {true, false}) {
        pointers.touchpad = atCreation;
        auto controller = make();
        EXPECT_EQ(desktop.webView->config.backForwardGestures, atCreation) << atCreation;
        pointers.attachTouchpad(!atCreation);
        EXPECT_EQ(desktop.webView->config.backForwardGestures, !atCreation) << atCreation;
        pointers.attachTouchpad(atCreation);
        EXPECT_EQ(desktop.webView->config.backForwardGestures, atCreation) << atCreation;
    }
}

TEST_F(MainWindowTest, CreationBuildsTheWebViewAndWindowAndLoadsTheStartPage)
{
    settings.values["BaseURL"] = "http://127.0.0.1:8080/ignored/";
    auto controller = make();

    const auto& config = desktop.webView->config;
    EXPECT_EQ(config.userAgentSuffix, "Version/17.0 Safari/605.1.15 OrvantaMac/" + Config::version());
    EXPECT_TRUE(config.elementFullScreen);
    EXPECT_TRUE(config.javaScript);
    EXPECT_FALSE(config.backForwardGestures) << "nothing to swipe with";
    EXPECT_EQ(config.underPageColour, (Colour {250, 250, 247, 1.0}));
    EXPECT_EQ(config.messageChannel, "orvanta");
    // 64 × 1024 is 65536, the limit that the test of overlong messages measures against.
    EXPECT_EQ(config.messageLimit, 64u * 1024u);
    EXPECT_FALSE(config.inspectable);

    const auto& style = desktop.window->style;
    EXPECT_EQ(style.title, "Orvanta");
    EXPECT_EQ(style.contentSize, (Size {1240, 840}));
    EXPECT_EQ(style.minimumSize, (Size {380, 480}));
    EXPECT_EQ(style.background, (Colour {250, 250, 247, 1.0}));
    EXPECT_TRUE(style.lightAppearance);
    EXPECT_TRUE(style.resizable);
    EXPECT_EQ(style.overlay.panel, (Colour {241, 241, 238, 0.94}));
    EXPECT_EQ(style.overlay.labelMaxWidth, 460);
    EXPECT_EQ(style.overlay.labelMaxLines, 2);
    EXPECT_EQ(style.overlay.stackAboveMiddle, 24);
    EXPECT_EQ(style.pill.background, (Colour {23, 54, 44, 1.0}));
    EXPECT_EQ(style.pill.belowTop, 40);

    // Exactly one load may have started, and the check has to stop the test because the next lines
    // index the list.
    ASSERT_EQ(desktop.webView->loads.size(), 1u);
    EXPECT_EQ(desktop.webView->loads[0].url, "http://127.0.0.1:8080/vorzimmer?source=mac");
    EXPECT_EQ(desktop.webView->loads[0].timeout, 60s);
    EXPECT_FALSE(desktop.window->visible) << "showing the window is the launch's job";
    // With 340 to the left and 120 above, a window of 1240 by 840 is centred in an area of 1920 by
    // 1080.
    EXPECT_EQ(desktop.window->frame(), (Rect {340, 120, 1240, 840})) << "first run: centred";
}

TEST_F(MainWindowTest, InspectableIsReadWithTheLenientBooleanReading)
{
    // The setting may be stored as a boolean, a text or a number: "YES" and 1 count as yes, "no"
    // as no.
    const std::pair<Json, bool> cases[] = {{true, true}, {"YES", true}, {1, true}, {false, false}, {"no", false}};
    for (const auto& [stored, expected] : cases) {
        settings.values["Inspectable"] = stored;
        auto controller = make();
        EXPECT_EQ(desktop.webView->config.inspectable, expected) << stored.dump();
    }
}

TEST_F(MainWindowTest, LoadRefusesAPathThatFormsNoAddress)
{
    auto controller = make();
    controller->load("/arbeitsplatz?v=7");
    // The spaces keep this path from forming an address, whereas the query of the path before it
    // is accepted and passed on unchanged.
    controller->load("/kaputt mit leerzeichen");
    // One load is the start page from creation and the other the valid path; the refused path adds
    // none.
    ASSERT_EQ(desktop.webView->loads.size(), 2u);
    EXPECT_EQ(desktop.webView->loads[1].url, "https://workspace.orvanta.example/arbeitsplatz?v=7");
    // The log is not cleared after creation, so this also shows that creating the window and
    // loading a valid path log nothing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("/kaputt mit leerzeichen"), std::string::npos);
}

TEST_F(MainWindowTest, ClosingOnlyHidesTheWindow)
{
    auto controller = make();
    // Creation leaves the window hidden, so it has to be shown first; otherwise the check for a
    // hidden window would pass without the close doing anything.
    desktop.window->present();
    desktop.window->userClicksClose();
    EXPECT_FALSE(desktop.window->visible);
    EXPECT_EQ(desktop.journal.back(), "hide");
    EXPECT_EQ(desktop.webView->loads.size(), 1u) << "hiding never reloads or unloads the page";
}

TEST_F(MainWindowTest, TheFrameIsSavedOnceMovingStopsAndRestoredAtTheNextCreation)
{
    auto controller = make();
    // Two moves in a row stand for one drag. Only the second position may end up in the store.
    desktop.window->userMovesTo({10, 20, 900, 700});
    desktop.window->userMovesTo({15, 25, 1000, 760});
    // A tenth of a second after the last move nothing is stored yet; after one more second it is.
    // The waiting time lies somewhere between the two, and the test does not fix it more closely.
    scheduler.advance(100ms);
    EXPECT_FALSE(windowState.read("OrvantaMain")) << "still moving";
    scheduler.advance(1s);
    EXPECT_EQ(windowState.read("OrvantaMain"), Json::parse(R"({"x":15,"y":25,"width":1000,"height":760})"));

    auto next = make();
    EXPECT_EQ(desktop.window->frame(), (Rect {15, 25, 1000, 760}));
}

TEST_F(MainWindowTest, SavingTheFrameNowFlushesAPendingChange)
{
    auto controller = make();
    desktop.window->userMovesTo({1, 2, 800, 600});
    // Writes at once what would otherwise wait for the timer, and leaves no timer behind that
    // could write a second time.
    controller->saveFrame();
    EXPECT_EQ(windowState.read("OrvantaMain"), Json::parse(R"({"x":1,"y":2,"width":800,"height":600})"));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(MainWindowTest, AFrameSaveDueAfterTheControllerIsGoneDoesNothing)
{
    auto controller = make();
    desktop.window->userMovesTo({1, 2, 800, 600});
    // The controller goes while its save is still waiting, and the position is then never stored.
    // Whoever needs the last position has to call saveFrame before letting go of the controller.
    controller.reset();
    scheduler.advance(1s);
    EXPECT_FALSE(windowState.read("OrvantaMain"));
}

TEST_F(MainWindowTest, SavedFramesThatNoWindowCanTakeAreRepairedOrIgnored)
{
    struct Case {
        const char* name;
        Json saved;
        Rect expected;
    };
    const Rect centred {340, 120, 1240, 840};
    // A complete frame that is too small keeps its position and grows to the minimum, 100 by 100
    // becoming 380 by 480. A frame with a missing or wrongly typed field is dropped as a whole: x
    // 5 and y 6 are not kept when the height is missing.
    const Case cases[] = {
        {"below the minimum", Json::parse(R"({"x":5,"y":6,"width":100,"height":100})"), {5, 6, 380, 480}},
        {"missing a field", Json::parse(R"({"x":5,"y":6,"width":900})"), centred},
        {"wrong types", Json::parse(R"({"x":"5","y":6,"width":900,"height":700})"), centred},
        {"not an object", Json("5,6,900,700"), centred},
    };
    for (const auto& c : cases) {
        // Written straight into the fake store, which allows contents that the window would not
        // save itself.
        windowState.values["OrvantaMain"] = c.saved;
        auto controller = make();
        EXPECT_EQ(desktop.window->frame(), c.expected) << c.name;
    }
}

TEST_F(MainWindowTest, MessagesReachTheControllerOnlyWhileItLives)
{
    settings.values["BaseURL"] = "http://127.0.0.1:8080";
    auto controller = make();
    std::vector<PageActionKind> heard;
    controller->onPageAction = [&](const PageActionKind& request) { heard.push_back(request); };

    // The host is that of the BaseURL setting without its port.
    desktop.webView->postMessage("127.0.0.1", {{"action", "syncBank"}});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<PageAction::SyncBank>(heard[0]));

    // The web view keeps its handler; the handler must not keep the controller.
    std::weak_ptr<MainWindow> weak = controller;
    // Holds the handler on its own, so that it can still be called after the controller is gone.
    auto handler = desktop.webView->config.messageHandler;
    controller.reset();
    // The test held the only lasting reference, so an expired pointer proves that neither the
    // handler nor the web view owns the controller.
    EXPECT_TRUE(weak.expired());
    handler->didReceiveScriptMessage({"127.0.0.1", {{"action", "syncBank"}}});
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(MainWindowTest, AMessageTooLongForARequestIsIgnoredWithOneLogLine)
{
    settings.values["BaseURL"] = "http://127.0.0.1:8080";
    auto controller = make();
    std::vector<PageActionKind> heard;
    controller->onPageAction = [&](const PageActionKind& request) { heard.push_back(request); };
    // From here on each log line counted comes from the messages below.
    log.lines.clear();

    // A real request padded past the limit, and one just within it.
    const std::string padding(64 * 1024, 'x');
    desktop.webView->postMessage("127.0.0.1", {{"action", "syncBank"}, {"padding", padding}});
    EXPECT_TRUE(heard.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    // The size logged is that of the whole message as compact JSON, not of the padding alone:
    // 65536 characters of padding and 34 around them make 65570.
    const std::string size = std::to_string(Json({{"action", "syncBank"}, {"padding", padding}}).dump().size());
    EXPECT_EQ(log.lines.front(),
              "Orvanta: Nachricht der Seite nicht beachtet, zu lang (" + size + " Zeichen, höchstens 65536)");

    // The text around an empty padding has 34 characters, so 65502 more make a message of exactly
    // 65536. It is accepted, which shows that the limit itself is still allowed.
    const std::string within(64 * 1024 - std::string(R"({"action":"syncBank","padding":""})").size(), 'x');
    desktop.webView->postMessage("127.0.0.1", {{"action", "syncBank"}, {"padding", within}});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<PageAction::SyncBank>(heard[0]));
    EXPECT_EQ(log.lines.size(), 1u);

    // A frame of another host is not heard at all, however long its message.
    desktop.webView->postMessage("other.example", {{"action", "syncBank"}, {"padding", padding}});
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(heard.size(), 1u);
}

} // namespace
} // namespace orvanta
