// The WebKitGTK adapter against real pages of the stand-in, in a real window under Xvfb.
#include "harness.h"
#include "platform/gtk/gtk_web_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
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
    // Each download's events, and how the destination question is answered.
    std::map<orvanta::DownloadId, std::vector<std::string>> downloads;
    std::function<void(const DestinationAnswer&)> answerDestination;
    fs::path destination;
    void didStartNavigation() override { events.push_back("started"); }
    void didCommitNavigation() override { events.push_back("committed"); }
    void didFinishNavigation() override { events.push_back("finished"); }
    void didFailNavigation(bool provisional, const NavigationError& error) override
    {
        events.push_back("failed");
        failures.emplace_back(provisional, error);
    }
    void downloadNeedsDestination(orvanta::DownloadId id, const std::string&, DestinationAnswer answer) override
    {
        downloads[id].push_back("destination");
        answerDestination(answer);
    }
    void downloadCreatedDestination(orvanta::DownloadId id) override { downloads[id].push_back("created"); }
    void downloadFinished(orvanta::DownloadId id) override { downloads[id].push_back("finished"); }
    void downloadFailed(orvanta::DownloadId id, const std::string&) override { downloads[id].push_back("failed"); }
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

    // A load replaced by another before it commits is reported as cancelled, not as a failure.
    delegate->events.clear();
    view->load(LoadRequest{standIn.base() + "/test/slow?first=3000", 60s});
    view->load(LoadRequest{standIn.base() + "/inbox", 60s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty() && delegate->events.back() == "finished"; }));
    for (const auto& [provisional, error] : delegate->failures) EXPECT_EQ(error.kind, NavigationError::Kind::Cancelled);
}

// The order in which WebKitGTK reports a download, which the fake web view of the unit tests
// follows, and what the engine leaves on disk in each case.
TEST_F(WebViewAdapterTest, DownloadsReportTheirStepsInTheEnginesOrder)
{
    TempDir folder("orvanta-adapter-downloads");
    struct Case {
        std::string what;
        std::string path;
        bool fileInTheWay;
        bool cancel;
        std::vector<std::string> events;
        std::string contentAfterwards; // a part of the file at the destination in the end; empty for none
    };
    const Case cases[] = {
        {"cancelled at the question", "/att/Beleg.pdf", false, true, {"destination", "failed"}, ""},
        // The engine refuses the name and removes the file that was in its way all the same.
        {"refused by a file in the way", "/att/Beleg.pdf", true, false, {"destination", "failed"}, ""},
        {"a broken connection", "/dokumente/Abbruch.zip", false, false, {"destination", "created", "failed"}, ""},
        {"a whole file", "/att/Beleg.pdf", false, false, {"destination", "created", "finished"}, "Beispielanhang Beleg.pdf"},
    };
    std::vector<orvanta::DownloadId> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        delegate->destination = folder.path() / fs::path(c.path).filename();
        if (c.fileInTheWay) std::ofstream(delegate->destination) << "alt";
        delegate->answerDestination = [&](const orvanta::WebViewDelegate::DestinationAnswer& answer) {
            if (c.cancel) return answer(std::nullopt, false);
            answer(delegate->destination, false);
        };
        const orvanta::DownloadId id = view->download(standIn.base() + c.path);
        ids.push_back(id);
        const auto& events = delegate->downloads[id];
        ASSERT_TRUE(pumpUntil([&] { return !events.empty() && (events.back() == "finished" || events.back() == "failed"); }));
        std::ifstream in(delegate->destination, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        if (c.contentAfterwards.empty()) {
            EXPECT_FALSE(fs::exists(delegate->destination));
        } else {
            EXPECT_NE(content.str().find(c.contentAfterwards), std::string::npos) << content.str();
        }
    }
    // Compared only now, so that anything the adapter passed on after a download's end is seen.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(delegate->downloads[ids[i]], cases[i].events) << cases[i].what;
}

// Two downloads sent to one file: the engine refuses the second and removes the file in its way,
// which is the first one's, still empty; the first lands whole all the same, because the engine
// writes beside the destination and moves the data onto it at the end.
TEST_F(WebViewAdapterTest, ADownloadRefusedByAnotherDownloadsFileDoesNotSpoilIt)
{
    TempDir folder("orvanta-adapter-downloads");
    delegate->destination = folder.path() / "Gutachten.pdf";
    delegate->answerDestination = [&](const orvanta::WebViewDelegate::DestinationAnswer& answer) {
        answer(delegate->destination, false);
    };
    const orvanta::DownloadId first = view->download(standIn.base() + "/dokumente/Gutachten.pdf");
    const orvanta::DownloadId second = view->download(standIn.base() + "/dokumente/Gutachten.pdf");
    const auto ended = [&](orvanta::DownloadId id) {
        const auto& events = delegate->downloads[id];
        return !events.empty() && (events.back() == "finished" || events.back() == "failed");
    };
    ASSERT_TRUE(pumpUntil([&] { return ended(first) && ended(second); }));
    std::multiset<std::vector<std::string>> outcomes{delegate->downloads[first], delegate->downloads[second]};
    EXPECT_EQ(outcomes, (std::multiset<std::vector<std::string>>{{"destination", "created", "finished"},
                                                                 {"destination", "failed"}}));
    std::ifstream in(delegate->destination, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    EXPECT_GT(content.str().size(), 256u * 1024);
    EXPECT_TRUE(content.str().ends_with("%%EOF\n"));
}

} // namespace
} // namespace e2e
