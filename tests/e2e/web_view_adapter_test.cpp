// The WebKitGTK adapter against real pages of the stand-in, in a real window under Xvfb.
#include "bridges/bank_page.h"
#include "bridges/contacts_sync.h"
#include "fakes/frame_target_names.h"
#include "harness.h"
#include "linux/gtk_overlay_views.h"
#include "linux/gtk_web_view.h"
#include "linux/web_context.h"
#include "main_loop.h"
#include "needs_x11.h"
#include "web_view_window.h"
#include "window/system_sign_in.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace e2e {
namespace {

using orvanta::FrameTarget;
using orvanta::LoadRequest;
using orvanta::NavigationAction;
using orvanta::NavigationError;
using orvanta::PolicyAnswer;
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
    // Every navigation is noted; the pages stay, as those that leave are not let go.
    std::vector<NavigationAction> actions;
    PolicyAnswer decidePolicy(const NavigationAction& action) override
    {
        actions.push_back(action);
        const std::string url = action.url.value_or("");
        const bool leaves =
            url.find("/test/confirm") != std::string::npos || url.find("/test/received") != std::string::npos;
        return leaves ? PolicyAnswer::Cancel : PolicyAnswer::Allow;
    }
    const NavigationAction* actionFor(const std::string& url) const
    {
        for (const auto& action : actions) {
            if (action.url == url) return &action;
        }
        return nullptr;
    }
    void downloadNeedsDestination(orvanta::DownloadId id, const std::string&, DestinationAnswer answer) override
    {
        downloads[id].push_back("destination");
        answerDestination(answer);
    }
    void downloadCreatedDestination(orvanta::DownloadId id) override { downloads[id].push_back("created"); }
    void downloadFinished(orvanta::DownloadId id, const orvanta::DownloadLength&) override
    {
        downloads[id].push_back("finished");
    }
    void downloadFailed(orvanta::DownloadId id, const std::string&) override { downloads[id].push_back("failed"); }
};

using orvanta::testing::describe;

class WebViewAdapterTest : public WebViewWindowTest {
protected:
    void SetUp() override { showWebView(testConfig(handler), delegate); }

    StandIn standIn;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

// The tests of WebViewAdapterTest that need X11 by nature (label x11).
class WebViewAdapterOnX11Test : public WebViewAdapterTest { };

// The loading overlay over a page: shown and opaque, it keeps the page's clicks only while told
// to take them, as it is told the moment its fade begins.
TEST_F(WebViewAdapterOnX11Test, TheLoadingOverlayLetsClicksThroughWhenToldEvenWhileShown)
{
    ORVANTA_NEEDS_X11("clicks through xdotool at the window's place on the screen");
    g_object_ref(view->widget());
    gtk_container_remove(GTK_CONTAINER(window), view->widget());
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), view->widget());
    g_object_unref(view->widget());
    gtk_container_add(GTK_CONTAINER(window), overlay);
    orvanta::LoadingOverlayStyle style;
    style.panel = {241, 241, 238, 0.94};
    orvanta::gtk::GtkLoadingOverlayView layer(GTK_OVERLAY(overlay), style);
    gtk_widget_show_all(window);

    view->loadHtml("<body style='height:100vh;margin:0'><script>addEventListener('click', () => "
                   "webkit.messageHandlers.orvanta.postMessage({action: 'clicked'}));</script></body>");
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty() && delegate->events.back() == "finished"; }));
    layer.setText("Öffne: Test");
    layer.setAlpha(1.0);
    layer.setHidden(false);
    const auto clicked = [&] {
        size_t count = 0;
        for (const auto& message : handler->messages) count += message.body.value("action", "") == "clicked" ? 1 : 0;
        return count;
    };
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(gtk_widget_get_window(view->widget()), &x, &y);
    for (const bool takesClicks : {true, false, true}) {
        layer.setTakesClicks(takesClicks);
        pumpUntil([] { return false; }, 200ms);
        const size_t before = clicked();
        clickAt(x + 100, y + 500);
        // A kept click has no event of its own: one that got through is given the time to arrive.
        pumpUntil([&] { return clicked() > before; }, 1s);
        EXPECT_EQ(clicked() - before, takesClicks ? 0u : 1u) << (takesClicks ? "kept" : "let through");
    }
}

TEST_F(WebViewAdapterTest, EachMessageCarriesTheHostOfTheFrameThatReallySentIt)
{
    // The stand-in serves the page on 127.0.0.1 and embeds one frame of its own host and one
    // of another host (localhost) that both post.
    view->load(LoadRequest {standIn.base() + "/test/bridge", 60s});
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
    EXPECT_EQ(seen, (std::multiset<std::string> {"127.0.0.1 main", "127.0.0.1 frame", "localhost frame"}));
}

TEST_F(WebViewAdapterTest, AMessageLongerThanTheLimitArrivesAsItsLengthAlone)
{
    // Twenty megabytes in one message, then the limit's own length, then a small one; the
    // engine delivers them in order.
    view->loadHtml("<script>\n"
                   "const post = (body) => webkit.messageHandlers.orvanta.postMessage(body);\n"
                   "post({action: 'syncBank', padding: 'x'.repeat(20 * 1024 * 1024)});\n"
                   "const frame = JSON.stringify({action: 'syncBank', padding: ''}).length;\n"
                   "post({action: 'syncBank', padding: 'y'.repeat(64 * 1024 - frame)});\n"
                   "post([1, 'two', {three: null}]);\n"
                   "</script>");
    ASSERT_TRUE(pumpUntil([&] { return handler->messages.size() >= 3; })) << handler->messages.size() << " messages";
    const auto& tooLong = handler->messages[0];
    EXPECT_TRUE(tooLong.body.is_null());
    EXPECT_EQ(tooLong.size, 20u * 1024 * 1024 + std::string(R"({"action":"syncBank","padding":""})").size());
    const auto& atTheLimit = handler->messages[1];
    EXPECT_EQ(atTheLimit.size, 64u * 1024);
    EXPECT_EQ(atTheLimit.body.value("action", ""), "syncBank");
    EXPECT_EQ(atTheLimit.body.value("padding", "").size(), 64u * 1024 - 34);
    const auto& small = handler->messages[2];
    EXPECT_EQ(small.body, nlohmann::json::parse(R"([1, "two", {"three": null}])"));
    EXPECT_EQ(small.size, small.body.dump().size());
}

// The service's answers to the uploads and the sign-in hand-off are read by the page; a page
// whose answers are twenty megabytes long (here its own fetch) hands back no more than the
// application reads, and the page hooks' own results stay in the page.
TEST_F(WebViewAdapterTest, ScriptsThatReadTheServicesAnswersHandBackOnlyWhatTheApplicationReads)
{
    view->loadHtml("<meta name='csrf-token' content='t'><script>\n"
                   "const long = 'x'.repeat(20 * 1024 * 1024);\n"
                   "window.fetch = async () => new Response(JSON.stringify({received: long, matched: {long},\n"
                   "  imported: long, url: 'https://sign-in.example/' + long}));\n"
                   "window.OrvantaBankDone = () => long;\n"
                   "window.OrvantaAppleDone = () => [long];\n"
                   "</script>");
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty() && delegate->events.back() == "finished"; }));
    struct Case {
        const char* name;
        std::string script;
        nlohmann::json arguments;
        bool evaluated;
        nlohmann::json expected;
    };
    const std::vector<Case> cases = {
        {"bank upload", orvanta::BankPage::uploadScript(), {{"body", "{}"}}, false, nlohmann::json::array({0, 0})},
        {"contacts upload", orvanta::contactsUploadScript(), {{"body", "{}"}}, false, 0},
        {"sign-in hand-off", orvanta::SystemSignIn::handoffScript(), {{"next", "/auth/google/start"}}, false, nullptr},
        {"bank hook", orvanta::BankPage::doneScript({{"received", 1}}), nullptr, true, nullptr},
        {"contacts hook", *orvanta::contactsDoneScript({{"imported", 1}}), nullptr, true, nullptr},
    };
    for (const auto& c : cases) {
        std::optional<orvanta::ScriptResult> result;
        const auto done = [&](const orvanta::ScriptResult& answer) { result = answer; };
        if (c.evaluated) {
            view->evaluate(c.script, done);
        } else {
            view->callAsync(c.script, c.arguments, done);
        }
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); })) << c.name;
        EXPECT_TRUE(result->ok) << c.name << ": " << result->error;
        EXPECT_EQ(result->value, c.expected) << c.name;
    }
}

TEST_F(WebViewAdapterTest, ALoadThatDoesNotCommitInTimeFailsAsTimedOut)
{
    view->load(LoadRequest {standIn.base() + "/test/slow?first=4000", 1s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->failures.empty(); }, 10s));
    const auto& [provisional, error] = delegate->failures.front();
    EXPECT_TRUE(provisional);
    EXPECT_EQ(error.kind, NavigationError::Kind::TimedOut);
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "committed"), 0);
}

TEST_F(WebViewAdapterTest, ANavigationReportsItsStepsAndTheUserAgentCarriesTheSuffix)
{
    view->load(LoadRequest {standIn.base() + "/vorzimmer", 60s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty() && delegate->events.back() == "finished"; }));
    EXPECT_EQ(delegate->events, (std::vector<std::string> {"started", "committed", "finished"}));
    const auto requests = standIn.requestsFor("/vorzimmer");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0]["userAgent"].get<std::string>().ends_with(" Test/1"));
}

// Touchpad swipes go back and forward exactly when the window asks for them: in the view's
// configuration, and later when a device that swipes comes or goes.
TEST_F(WebViewAdapterTest, BackAndForwardSwipesFollowTheConfigurationAndTheSwitch)
{
    for (const bool wanted : {true, false}) {
        auto config = testConfig(handler);
        config.backForwardGestures = wanted;
        view.reset();
        view = std::make_unique<orvanta::gtk::GtkWebView>(context, config);
        const auto swipes = [&] {
            WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view->widget()));
            return webkit_settings_get_enable_back_forward_navigation_gestures(settings) == TRUE;
        };
        EXPECT_EQ(swipes(), wanted) << wanted;
        view->setBackForwardGestures(!wanted);
        EXPECT_EQ(swipes(), !wanted) << wanted;
    }
}

// The application's own context, sized for one site: the document browser's caches, and its
// data where it was told; its pages load as any, in the engine's sandbox. The back/forward cache
// stays on, so going back restores a page with what was typed into it.
TEST_F(WebViewAdapterTest, TheApplicationsContextIsSizedForOneSiteAndLoadsItsPages)
{
    TempDir folders("orvanta-web-context");
    WebKitWebContext* own =
        orvanta::gtk::makeWebContext({folders.path() / "data", folders.path() / "cache"}, /*sandboxed=*/true);
    EXPECT_EQ(webkit_web_context_get_cache_model(own), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    EXPECT_TRUE(webkit_web_context_get_sandbox_enabled(own));

    view.reset();
    orvanta::WebViewConfig config;
    config.userAgentSuffix = "Test/1";
    view = std::make_unique<orvanta::gtk::GtkWebView>(own, config);
    view->setDelegate(delegate);
    gtk_container_foreach(
        GTK_CONTAINER(window), [](GtkWidget* child, gpointer) { gtk_widget_destroy(child); }, nullptr);
    gtk_container_add(GTK_CONTAINER(window), view->widget());
    gtk_widget_show_all(window);
    EXPECT_TRUE(webkit_settings_get_enable_page_cache(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view->widget()))));

    view->load(LoadRequest {standIn.base() + "/vorzimmer", 60s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty() && delegate->events.back() == "finished"; }));
    EXPECT_EQ(delegate->events, (std::vector<std::string> {"started", "committed", "finished"}));
    view.reset();
    g_object_unref(own);
    EXPECT_TRUE(fs::exists(folders.path() / "data" / "cookies.sqlite"));
}

// The engine's own order of events when a load is replaced before it commits: the replaced load
// fails as cancelled and is then reported finished, before the new one starts. The fake web view
// of the unit tests plays exactly this order.
TEST_F(WebViewAdapterTest, AReplacedLoadFailsAsCancelledAndIsThenReportedFinished)
{
    view->load(LoadRequest {standIn.base() + "/test/slow?first=3000", 60s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty(); }));
    pumpUntil([] { return false; }, 300ms);
    view->load(LoadRequest {standIn.base() + "/inbox", 60s});
    ASSERT_TRUE(pumpUntil([&] { return delegate->events.size() >= 6; }));
    EXPECT_EQ(delegate->events,
              (std::vector<std::string> {"started", "failed", "finished", "started", "committed", "finished"}));
    ASSERT_EQ(delegate->failures.size(), 1u);
    EXPECT_TRUE(delegate->failures[0].first);
    EXPECT_EQ(delegate->failures[0].second.kind, NavigationError::Kind::Cancelled);
    EXPECT_EQ(delegate->failures[0].second.code, 302);
}

// The engine hands the frame's announcement over ahead of the navigation's decision, so the
// decision knows the frame. Each case follows one link or sends one form of the page or of its
// frame of another host, by the page's own click. (The engine lets a frame of another host move
// the whole window only on the user's click: those cases are the next test's.)
TEST_F(WebViewAdapterTest, LinksAndFormsNameTheFrameTheyNavigateBeforeTheDecision)
{
    const std::string other = "http://localhost:" + std::to_string(standIn.port());
    struct Case {
        std::string open; // the query of the page that follows one of its links or forms
        std::string url;
        std::string method;
        FrameTarget target;
    };
    const Case cases[] = {
        {"click=link", other + "/test/confirm?via=link", "GET", FrameTarget::MainFrame},
        {"click=stopped", other + "/test/confirm?via=stopped", "GET", FrameTarget::MainFrame},
        {"click=post-send", other + "/test/received", "POST", FrameTarget::MainFrame},
        {"click=submit-call", other + "/test/received", "POST", FrameTarget::MainFrame},
        {"click=search-send", other + "/test/confirm?q=Angebot", "GET", FrameTarget::MainFrame},
        // A script's address says nothing of the frame, and neither does a link the page kept from
        // being followed and then showed in its frame.
        {"click=script", other + "/test/confirm?via=script", "GET", FrameTarget::Unknown},
        {"click=prevented", other + "/test/confirm?via=prevented", "GET", FrameTarget::Unknown},
        {"frameClick=inner", other + "/test/confirm?via=inner", "GET", FrameTarget::SubFrame},
        {"frameClick=answer-send", other + "/test/received?button=1", "POST", FrameTarget::SubFrame},
        {"frameClick=answer-call", other + "/test/received", "POST", FrameTarget::SubFrame},
    };
    for (const auto& c : cases) {
        delegate->actions.clear();
        view->load(LoadRequest {standIn.base() + "/test/leave?" + c.open, 60s});
        ASSERT_TRUE(pumpUntil([&] { return delegate->actionFor(c.url) != nullptr; })) << c.open;
        const NavigationAction& action = *delegate->actionFor(c.url);
        EXPECT_EQ(describe(action.target), describe(c.target)) << c.open;
        EXPECT_EQ(action.method, c.method) << c.open;
    }
}

// The same for the user's own clicks, which reach the page as input events rather than from a
// script of the page.
TEST_F(WebViewAdapterOnX11Test, TheUsersClicksNameTheFrameTheyNavigateBeforeTheDecision)
{
    ORVANTA_NEEDS_X11("clicks through xdotool at the window's place on the screen");
    const std::string other = "http://localhost:" + std::to_string(standIn.port());
    view->load(LoadRequest {standIn.base() + "/test/leave", 60s});
    ASSERT_TRUE(pumpUntil([&] { return !delegate->events.empty() && delegate->events.back() == "finished"; }));
    // Where the page shows an element, and where its frame is; the frame's links stand at fixed places.
    const auto boxOf = [&](const std::string& id) {
        std::optional<orvanta::ScriptResult> result;
        view->evaluate("(() => { const r = document.getElementById('" + id +
                           "').getBoundingClientRect();"
                           "return {left: Math.round(r.left), top: Math.round(r.top), width: Math.round(r.width),"
                           "height: Math.round(r.height)}; })()",
                       [&](const orvanta::ScriptResult& r) { result = r; });
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        return result && result->ok ? result->value : nlohmann::json();
    };
    gint originX = 0;
    gint originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(view->widget()), &originX, &originY);
    struct Point {
        int x;
        int y;
    };
    const auto centreOf = [&](const std::string& id) {
        const auto box = boxOf(id);
        EXPECT_TRUE(box.is_object()) << id;
        if (!box.is_object()) return Point {};
        return Point {originX + box["left"].get<int>() + box["width"].get<int>() / 2,
                      originY + box["top"].get<int>() + box["height"].get<int>() / 2};
    };
    // The frame's links stand 40 pixels apart, 200 by 30 pixels each, 8 pixels in from its border.
    const auto frame = boxOf("rahmen");
    ASSERT_TRUE(frame.is_object());
    const auto inFrame = [&](int row) {
        return Point {originX + frame["left"].get<int>() + 1 + 8 + 100,
                      originY + frame["top"].get<int>() + 1 + 8 + row * 40 + 15};
    };
    struct Case {
        Point at;
        std::string url;
        std::string method;
        FrameTarget target;
    };
    const Case cases[] = {
        {centreOf("link"), other + "/test/confirm?via=link", "GET", FrameTarget::MainFrame},
        {centreOf("blank"), other + "/test/confirm?via=blank", "GET", FrameTarget::NewWindow},
        {inFrame(0), other + "/test/confirm?via=inner", "GET", FrameTarget::SubFrame},
        {inFrame(1), other + "/test/confirm?via=top", "GET", FrameTarget::MainFrame},
        {inFrame(2), other + "/test/confirm?via=parent", "GET", FrameTarget::MainFrame},
        {inFrame(3), other + "/test/received?button=1", "POST", FrameTarget::SubFrame},
    };
    for (const auto& c : cases) {
        clickAt(c.at.x, c.at.y);
        ASSERT_TRUE(pumpUntil([&] { return delegate->actionFor(c.url) != nullptr; })) << c.url;
        EXPECT_EQ(describe(delegate->actionFor(c.url)->target), describe(c.target)) << c.url;
        EXPECT_EQ(delegate->actionFor(c.url)->method, c.method) << c.url;
    }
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
        // How the destination question is answered: with the file, with none, or not at all.
        enum class Answer { File, Cancel, Dropped } answer;
        std::vector<std::string> events;
        std::string contentAfterwards; // a part of the file at the destination in the end; empty for none
    };
    using A = Case::Answer;
    const Case cases[] = {
        {"cancelled at the question", "/att/Beleg.pdf", false, A::Cancel, {"destination", "failed"}, ""},
        // An answer dropped unanswered cancels, so that the download never waits for ever.
        {"an answer dropped", "/att/Beleg.pdf", false, A::Dropped, {"destination", "failed"}, ""},
        // The engine refuses the name and removes the file that was in its way all the same.
        {"refused by a file in the way", "/att/Beleg.pdf", true, A::File, {"destination", "failed"}, ""},
        {"a broken connection", "/dokumente/Abbruch.zip", false, A::File, {"destination", "created", "failed"}, ""},
        {"a whole file",
         "/att/Beleg.pdf",
         false,
         A::File,
         {"destination", "created", "finished"},
         "Beispielanhang Beleg.pdf"},
    };
    std::vector<orvanta::DownloadId> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        delegate->destination = folder.path() / fs::path(c.path).filename();
        if (c.fileInTheWay) std::ofstream(delegate->destination) << "alt";
        delegate->answerDestination = [&](const orvanta::WebViewDelegate::DestinationAnswer& answer) {
            switch (c.answer) {
            case A::File: answer(delegate->destination, false); break;
            case A::Cancel: answer(std::nullopt, false); break;
            case A::Dropped: break;
            }
        };
        const orvanta::DownloadId id = view->download(standIn.base() + c.path);
        ids.push_back(id);
        const auto& events = delegate->downloads[id];
        ASSERT_TRUE(
            pumpUntil([&] { return !events.empty() && (events.back() == "finished" || events.back() == "failed"); }));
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
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(delegate->downloads[ids[i]], cases[i].events) << cases[i].what;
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
    std::multiset<std::vector<std::string>> outcomes {delegate->downloads[first], delegate->downloads[second]};
    EXPECT_EQ(
        outcomes,
        (std::multiset<std::vector<std::string>> {{"destination", "created", "finished"}, {"destination", "failed"}}));
    std::ifstream in(delegate->destination, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    EXPECT_GT(content.str().size(), 256u * 1024);
    EXPECT_TRUE(content.str().ends_with("%%EOF\n"));
}

// The adapter may go while its engine view lives on in the window, with a load's time limit
// running and a download waiting for its destination: neither the limit nor the view's later
// events reach anyone, and the download that the answer given afterwards lets go on lands all the
// same, reported to no one.
TEST_F(WebViewAdapterTest, TheViewsLimitAndDownloadsOutliveItsAdapterReachingNoOne)
{
    TempDir folder("orvanta-adapter-downloads");
    delegate->destination = folder.path() / "Beleg.pdf";
    std::vector<orvanta::WebViewDelegate::DestinationAnswer> held;
    delegate->answerDestination = [&](const orvanta::WebViewDelegate::DestinationAnswer& answer) {
        held.push_back(answer);
    };
    // The engine's downloads, followed here past the adapter's end.
    bool landed = false;
    const gulong started = g_signal_connect(
        context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer landed) {
            g_signal_connect(download, "finished",
                             G_CALLBACK(+[](WebKitDownload*, gpointer landed) { *static_cast<bool*>(landed) = true; }),
                             landed);
        }),
        &landed);

    // A limit that runs out after the adapter has gone, long before the page answers.
    view->load(LoadRequest {standIn.base() + "/test/slow?first=2500", 1500ms});
    const orvanta::DownloadId id = view->download(standIn.base() + "/att/Beleg.pdf");
    ASSERT_TRUE(pumpUntil([&] { return !held.empty(); }));
    auto* engineView = WEBKIT_WEB_VIEW(view->widget());
    const auto eventsBefore = delegate->events;
    view.reset();
    held.front()(delegate->destination, false);
    held.clear();
    // The page answers after the limit; the load then ends in the window's view.
    EXPECT_TRUE(pumpUntil([&] { return landed && !webkit_web_view_is_loading(engineView); }));
    g_signal_handler_disconnect(context, started);

    EXPECT_TRUE(fs::exists(delegate->destination));
    EXPECT_EQ(delegate->downloads[id], (std::vector<std::string> {"destination"}));
    // Nothing of the load, its failure at the limit included.
    EXPECT_EQ(delegate->events, eventsBefore);
}

} // namespace
} // namespace e2e
