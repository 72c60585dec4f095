// The WebKitGTK adapter against real pages of the stand-in, in a real window under Xvfb.
#include "harness.h"
#include "platform/gtk/gtk_web_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <vector>

namespace e2e {
namespace {

using orvanta::LoadRequest;
using orvanta::NavigationError;
using orvanta::ScriptMessage;

struct RecordingHandler final : orvanta::ScriptMessageHandler {
    std::vector<ScriptMessage> messages;
    void didReceiveScriptMessage(const ScriptMessage& message) override { messages.push_back(message); }
};

struct RecordingDelegate final : orvanta::WebViewDelegate {
    std::vector<std::string> events;
    std::vector<std::pair<bool, NavigationError>> failures;
    void didStartNavigation() override { events.push_back("started"); }
    void didCommitNavigation() override { events.push_back("committed"); }
    void didFinishNavigation() override { events.push_back("finished"); }
    void didFailNavigation(bool provisional, const NavigationError& error) override
    {
        events.push_back("failed");
        failures.emplace_back(provisional, error);
    }
};

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s)
{
    return waitUntil(
        [&] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            return condition();
        },
        timeout, 5ms);
}

class WebViewAdapterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gtk_init(nullptr, nullptr); }

    void SetUp() override
    {
        context = webkit_web_context_new_ephemeral();
        orvanta::WebViewConfig config;
        config.messageChannel = "orvanta";
        config.messageHandler = handler;
        config.userAgentSuffix = "Test/1";
        view = std::make_unique<orvanta::gtk::GtkWebView>(context, config);
        view->setDelegate(delegate);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        gtk_container_add(GTK_CONTAINER(window), view->widget());
        gtk_widget_show_all(window);
    }
    void TearDown() override
    {
        view.reset();
        gtk_widget_destroy(window);
        g_object_unref(context);
    }

    StandIn standIn;
    WebKitWebContext* context = nullptr;
    GtkWidget* window = nullptr;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::unique_ptr<orvanta::gtk::GtkWebView> view;
};

TEST_F(WebViewAdapterTest, EachMessageCarriesTheHostOfTheFrameThatReallySentIt)
{
    // The stand-in serves the page on 127.0.0.1 and embeds one frame of its own host and one
    // of another host (localhost) that both post.
    view->load(LoadRequest{standIn.base() + "/test/bridge", 60s});
    ASSERT_TRUE(pumpUntil([&] { return handler->messages.size() >= 3; })) << handler->messages.size() << " messages";
    pumpUntil([] { return false; }, 500ms); // anything late or forged would arrive by now

    std::multiset<std::string> seen;
    for (const auto& message : handler->messages) {
        EXPECT_EQ(message.body.value("action", ""), "probe");
        // The frames also try to post through their parent's window, which a frame of another
        // origin cannot reach.
        if (message.body.value("from", "") == "via-parent") {
            EXPECT_EQ(message.body["frameHost"], message.frameHost) << "a frame posted in its parent's name";
            continue;
        }
        seen.insert(message.frameHost + " " + message.body.value("from", "?"));
    }
    EXPECT_EQ(seen, (std::multiset<std::string>{"127.0.0.1 main", "127.0.0.1 frame", "localhost frame"}));
}

TEST_F(WebViewAdapterTest, ALoadThatDoesNotCommitInTimeFailsAsTimedOut)
{
    view->load(LoadRequest{standIn.base() + "/test/slow?first=4000", 1s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->failures.empty(); }, 10s));
    const auto& [provisional, error] = delegate->failures.front();
    EXPECT_TRUE(provisional);
    EXPECT_EQ(error.kind, NavigationError::Kind::TimedOut);
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "committed"), 0);
}

TEST_F(WebViewAdapterTest, ANavigationReportsItsStepsAndTheUserAgentCarriesTheSuffix)
{
    view->load(LoadRequest{standIn.base() + "/vorzimmer", 60s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty() && delegate->events.back() == "finished"; }));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"started", "committed", "finished"}));
    const auto requests = standIn.requestsFor("/vorzimmer");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0]["userAgent"].get<std::string>().ends_with(" Test/1"));

}

// The engine's own order of events when a load is replaced before it commits: the replaced load
// fails as cancelled and is then reported finished, before the new one starts. The fake web view
// of the unit tests plays exactly this order.
TEST_F(WebViewAdapterTest, AReplacedLoadFailsAsCancelledAndIsThenReportedFinished)
{
    view->load(LoadRequest{standIn.base() + "/test/slow?first=3000", 60s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    pumpUntil([] { return false; }, 300ms);
    view->load(LoadRequest{standIn.base() + "/inbox", 60s});
    ASSERT_TRUE(pumpUntil([&] { return delegate->events.size() >= 6; }));
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"started", "failed", "finished", "started", "committed", "finished"}));
    ASSERT_EQ(delegate->failures.size(), 1u);
    EXPECT_TRUE(delegate->failures[0].first);
    EXPECT_EQ(delegate->failures[0].second.kind, NavigationError::Kind::Cancelled);
    EXPECT_EQ(delegate->failures[0].second.code, 302);
}

} // namespace
} // namespace e2e
