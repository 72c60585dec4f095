// The page's dialogs, upload fields and permission requests through the WebKitGTK adapter and
// the GTK dialogs, against the real engine in a real window under Xvfb: what the engine hands
// over, what the page gets back for each answer, and that every request is answered once.
#include "harness.h"
#include "linux/gtk_dialogs.h"
#include "linux/gtk_web_view.h"
#include "main_loop.h"
#include "needs_x11.h"
#include "web_view_window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace e2e {
namespace {

using orvanta::FileChooserReply;
using orvanta::FileChooserRequest;
using orvanta::PermissionReply;
using orvanta::PermissionRequest;
using orvanta::ScriptDialogAnswer;
using orvanta::ScriptDialogKind;
using orvanta::ScriptDialogReply;
using orvanta::ScriptDialogRequest;
using Json = nlohmann::json;

// Bodies stay in the order they arrive, so a test can take the vector's size before an action and
// use it as the index of the next post.
struct BodyRecordingHandler final : orvanta::ScriptMessageHandler {
    std::vector<Json> bodies;
    void didReceiveScriptMessage(const orvanta::ScriptMessage& message) override { bodies.push_back(message.body); }
};

// Answers the page's requests as each test says, and keeps what the engine handed over.
struct PageRequestDelegate final : orvanta::WebViewDelegate {
    // One address per finished navigation. showPage waits for the count to grow, and the test
    // about leaving a page looks at the last entry.
    std::vector<std::string> finished;
    std::vector<ScriptDialogRequest> dialogs;
    // This and the other two answer functions are called unchecked. A test sets the one it needs
    // before its page asks, because calling an empty std::function throws.
    std::function<void(ScriptDialogReply)> answerDialog;
    std::vector<FileChooserRequest> choosers;
    std::function<void(FileChooserReply)> answerChooser;
    std::vector<PermissionRequest> permissions;
    std::function<bool(PermissionReply)> answerPermission;
    // Not owned, and set only at the end of SetUp. A navigation that finishes before that is still
    // counted, with an empty address.
    orvanta::WebView* view = nullptr;

    void didFinishNavigation() override { finished.push_back(view != nullptr ? view->currentUrl() : ""); }
    void scriptDialogRequested(const ScriptDialogRequest& request, ScriptDialogReply reply) override
    {
        // The request is recorded before the answer function runs, so it is kept even when that
        // function throws.
        dialogs.push_back(request);
        answerDialog(std::move(reply));
    }
    void fileChooserRequested(const FileChooserRequest& request, FileChooserReply reply) override
    {
        choosers.push_back(request);
        answerChooser(std::move(reply));
    }
    bool permissionRequested(const PermissionRequest& request, PermissionReply reply) override
    {
        permissions.push_back(request);
        // The result tells the adapter whether the delegate took the request: true even if the
        // answer comes later or the reply is dropped, false to leave the decision to the engine.
        return answerPermission(std::move(reply));
    }
};

class PageRequestsAdapterTest : public WebViewWindowTest {
protected:
    void SetUp() override
    {
        auto config = testConfig(handler);
        // The virtual display has no microphone or camera; the engine's stand-ins take their place.
        config.mockCaptureDevices = true;
        showWebView(config, delegate);
        // The delegate can get the view only now, because it has to exist before showWebView,
        // which makes use of it.
        delegate->view = view.get();
    }

    // Shows a page at the stand-in's address whose script posts its results to the channel.
    void showPage(const std::string& body)
    {
        // The count is taken before the load starts, so the wait below ends on this page's finish
        // and not on that of a page shown earlier in the same test.
        const size_t before = delegate->finished.size();
        // The HTML is handed to the engine directly. The last argument only gives the page its
        // address, which the geolocation test finds again as the request's origin.
        webkit_web_view_load_html(
            WEBKIT_WEB_VIEW(view->widget()),
            ("<!doctype html><html><body style='margin:0;height:100vh'>" + body + "</body></html>").c_str(),
            (standIn.base() + "/seite").c_str());
        // A failed ASSERT leaves only this helper. The calling test goes on and then fails at its
        // own next wait.
        ASSERT_TRUE(pumpUntil([&] { return delegate->finished.size() > before; }));
    }
    // Clicks the middle of the page, as the user would.
    void clickPage()
    {
        gint x = 0;
        gint y = 0;
        // clickAt needs a place on the screen, so the offset is added to the origin of the
        // widget's window: with the origin at 100, 50 the click lands at 500, 350.
        gdk_window_get_origin(gtk_widget_get_window(view->widget()), &x, &y);
        clickAt(x + 400, y + 300);
    }
    // The index counts from zero over the posts held by the handler, so a post that has already
    // arrived is returned at once. Nothing comes back when the wait runs out, and callers assert
    // on that first.
    std::optional<Json> waitForPost(size_t index)
    {
        if (!pumpUntil([&] { return handler->bodies.size() > index; })) return std::nullopt;
        return handler->bodies[index];
    }
    StandIn standIn;
    std::shared_ptr<BodyRecordingHandler> handler = std::make_shared<BodyRecordingHandler>();
    std::shared_ptr<PageRequestDelegate> delegate = std::make_shared<PageRequestDelegate>();
};

// The expression is pasted into the script as it stands, so a text needs its own quotes, as in
// post("'armed'"). JSON.stringify makes the result a JSON text: true becomes true, the text Anna
// becomes "Anna" with its quotes, and undefined gives no text, so the message carries no value.
std::string post(const std::string& expression)
{
    return "webkit.messageHandlers.orvanta.postMessage({value: JSON.stringify(" + expression + ")});";
}

TEST_F(PageRequestsAdapterTest, EachAnswerToAScriptDialogReachesThePageOnce)
{
    // One row of the table: the script call, the request the delegate should see, the way it
    // answers and the result the page should post.
    struct Case {
        const char* name;
        std::string call;
        ScriptDialogRequest expected;
        // How the delegate answers: with an answer, later, or not at all (the reply is dropped,
        // also by a delegate that fails with an exception, which must not reach the engine).
        enum class How { Now, Later, Twice, Dropped, Throws } how;
        // Confirmations are decided by the flag and prompts by the text. Rows that drop the reply
        // or throw still hold a positive answer, so a page result of false or null shows that it
        // was not used.
        ScriptDialogAnswer answer;
        // The result as JSON text, so a prompt's answer is expected with its quotes. The word
        // undefined stands for a post without a value.
        std::string pageGot;
    };
    using K = ScriptDialogKind;
    using H = Case::How;
    // An empty text and no text are different answers to a prompt: the first reaches the page as
    // "" and the second as null. The prompt rows leave the flag false, so a text that arrives
    // shows that the flag does not turn a prompt into a cancel.
    const Case cases[] = {
        {"alert", "alert('Gespeichert.')", {K::Alert, "Gespeichert.", ""}, H::Now, {}, "undefined"},
        {"confirmation, true", "confirm('Löschen?')", {K::Confirm, "Löschen?", ""}, H::Now, {true, {}}, "true"},
        {"confirmation, false", "confirm('Löschen?')", {K::Confirm, "Löschen?", ""}, H::Now, {false, {}}, "false"},
        {"confirmation, answered later",
         "confirm('Löschen?')",
         {K::Confirm, "Löschen?", ""},
         H::Later,
         {true, {}},
         "true"},
        {"confirmation, only the first answer",
         "confirm('Löschen?')",
         {K::Confirm, "Löschen?", ""},
         H::Twice,
         {true, {}},
         "true"},
        {"confirmation, dropped", "confirm('Löschen?')", {K::Confirm, "Löschen?", ""}, H::Dropped, {true, {}}, "false"},
        {"confirmation, the delegate fails",
         "confirm('Löschen?')",
         {K::Confirm, "Löschen?", ""},
         H::Throws,
         {true, {}},
         "false"},
        {"prompt, text",
         "prompt('Name?', 'Angebot')",
         {K::Prompt, "Name?", "Angebot"},
         H::Now,
         {false, "Rechnung 7"},
         "\"Rechnung 7\""},
        {"prompt, empty text",
         "prompt('Name?', 'Angebot')",
         {K::Prompt, "Name?", "Angebot"},
         H::Now,
         {false, ""},
         "\"\""},
        {"prompt, no text",
         "prompt('Name?', 'Angebot')",
         {K::Prompt, "Name?", "Angebot"},
         H::Now,
         {false, std::nullopt},
         "null"},
        {"prompt without a default, answered later",
         "prompt('Name?')",
         {K::Prompt, "Name?", ""},
         H::Later,
         {false, "Anna"},
         "\"Anna\""},
        {"prompt, dropped",
         "prompt('Name?', 'Angebot')",
         {K::Prompt, "Name?", "Angebot"},
         H::Dropped,
         {false, "x"},
         "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so a reply held for one case cannot be taken for that of the
        // next.
        std::vector<ScriptDialogReply> later;
        // Set again in each pass because the function captures this pass's case and list by
        // reference.
        delegate->answerDialog = [&](ScriptDialogReply reply) {
            switch (c.how) {
            case H::Now: reply(c.answer); break;
            case H::Twice:
                reply(c.answer);
                // The second answer differs from the first in both parts. In the table's case the
                // first says true and this one false with a text, so a page that gets true was
                // served by the first.
                reply(ScriptDialogAnswer {!c.answer.confirmed, "zweite"});
                break;
            // Moving the reply into the list keeps it alive after this function returns. Otherwise
            // it would be destroyed here, which is the dropped case.
            case H::Later: later.push_back(std::move(reply)); break;
            // The reply is destroyed unanswered when the function's parameter goes away. The page
            // must still get a result, false for a confirmation and null for a prompt, or its
            // script would stay blocked in the call.
            case H::Dropped: break;
            // Thrown before the reply is used, so the reply is destroyed while the stack unwinds
            // and the page should see the same as for a dropped one.
            case H::Throws: throw std::runtime_error("the delegate fails");
            }
        };
        // The handler and the delegate keep their records over the whole loop, so each case works
        // from the counts at its start: its post is at index posted, and asked + 1 dialogs at the
        // end mean exactly one new question.
        const size_t posted = handler->bodies.size();
        const size_t asked = delegate->dialogs.size();
        // Asked once the page has loaded, as a page's script dialog usually is.
        showPage("<script>addEventListener('load', () => setTimeout(() => { " + post(c.call) + " }, 0));</script>");
        if (c.how == H::Later) {
            // The page waits, and the main loop runs on meanwhile.
            ASSERT_TRUE(pumpUntil([&] { return !later.empty(); }));
            // Here the timeout is the expected outcome: a post within the 300 ms would mean that
            // confirm had returned before anyone answered.
            EXPECT_FALSE(pumpUntil([&] { return handler->bodies.size() > posted; }, 300ms));
            // The answer is given from outside the delegate's call, with the main loop already
            // having run in between. Clearing the list then destroys the used reply, which must
            // not count as a second answer.
            later.front()(c.answer);
            later.clear();
        }
        const auto got = waitForPost(posted);
        ASSERT_TRUE(got);
        // A page answered nothing posts no "value" at all; the const operator[] must not be asked
        // for a member that is missing.
        const auto value = got->find("value");
        // A value that is absent and one that is not a text are both read as undefined, which the
        // alert row expects.
        EXPECT_EQ(value != got->end() && value->is_string() ? value->get<std::string>() : "undefined", c.pageGot);
        ASSERT_EQ(delegate->dialogs.size(), asked + 1);
        const auto& request = delegate->dialogs.back();
        EXPECT_EQ(request.kind, c.expected.kind);
        EXPECT_EQ(request.message, c.expected.message);
        EXPECT_EQ(request.defaultText, c.expected.defaultText);
    }
}

// The window and its web view may go before the user has answered; the answer given then does
// no harm, and neither does a reply dropped then.
TEST_F(PageRequestsAdapterTest, AnAnswerGivenAfterTheWebViewHasGoneDoesNoHarm)
{
    std::vector<ScriptDialogReply> held;
    delegate->answerDialog = [&](ScriptDialogReply reply) { held.push_back(std::move(reply)); };
    // The second confirm can run only after the first has returned. A single recorded dialog at
    // the end therefore shows that the late answer did not set the page's script going again.
    showPage("<script>addEventListener('load', () => setTimeout(() => { confirm('Löschen?'); confirm('Wirklich?'); "
             "}, 0));</script>");
    ASSERT_TRUE(pumpUntil([&] { return !held.empty(); }));
    // The view goes first and the window after it, while the reply is still held. The window
    // pointer is then cleared because it no longer refers to a live widget.
    view.reset();
    gtk_widget_destroy(window);
    window = nullptr;
    // The condition never holds, so this runs the main loop for the full 200 ms and gives work put
    // off by the teardown time to happen before the reply is used.
    pumpUntil([] { return false; }, 200ms);
    // The reply is first called and then destroyed, both without a view. The loop runs once more
    // afterwards, so that anything either step has queued would show up within the test.
    held.front()(ScriptDialogAnswer {true, std::nullopt});
    held.clear();
    pumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(delegate->dialogs.size(), 1u) << "the page is gone with its view";
}

// The tests of PageRequestsAdapterTest that need X11 by nature (label x11).
class PageRequestsAdapterOnX11Test : public PageRequestsAdapterTest { };

// What the engine asks before a page the user has touched is left reaches the window as that
// question, and a confirmation leaves the page.
TEST_F(PageRequestsAdapterOnX11Test, TheQuestionBeforeLeavingReachesTheWindowAndItsConfirmationLeaves)
{
    ORVANTA_NEEDS_X11("the page arms itself on a click, made through xdotool");
    // The answer is given while the engine is still in its call, with the flag true, which stands
    // for leaving the page.
    delegate->answerDialog = [](ScriptDialogReply reply) { reply(ScriptDialogAnswer {true, std::nullopt}); };
    // The handler that objects to leaving is added only inside the click handler. It uses the
    // different ways a page can ask for the question: preventDefault, returnValue and a returned
    // text.
    showPage("<script>addEventListener('click', () => { addEventListener('beforeunload', (event) => {"
             "event.preventDefault(); event.returnValue = 'Bleiben?'; return 'Bleiben?'; });" +
             post("'armed'") + " });</script>");
    clickPage();
    // The page posts this after adding its beforeunload handler. Loading the next address any
    // earlier could find a page that has nothing to object to, and no question would come.
    ASSERT_TRUE(waitForPost(0));
    view->load({standIn.base() + "/inbox", 60s});
    // The address of the last finished navigation is compared, not just the count, so only the
    // arrival at the new page ends the wait.
    EXPECT_TRUE(pumpUntil(
        [&] { return !delegate->finished.empty() && delegate->finished.back() == standIn.base() + "/inbox"; }));
    // One click, one departure, one question: an extra dialog would mean that the engine's request
    // was passed on twice.
    ASSERT_EQ(delegate->dialogs.size(), 1u);
    EXPECT_EQ(delegate->dialogs.front().kind, ScriptDialogKind::BeforeLeaving);
}

TEST_F(PageRequestsAdapterOnX11Test, AnUploadFieldGetsTheChosenFilesAndCanAskAgainAfterACancel)
{
    ORVANTA_NEEDS_X11("the page's upload field asks only on a click, made through xdotool");
    TempDir folder("orvanta-upload");
    const fs::path first = folder.path() / "a.txt";
    const fs::path second = folder.path() / "b b.txt";
    // Each stream is a temporary that is closed at the end of its statement, so the contents are
    // on disk before the page reads them.
    std::ofstream(first) << "eins";
    std::ofstream(second) << "zwei";
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "multiple" : "single");
        // Both records start empty for each kind of field, so the checks below can use fixed
        // numbers: three requests, and the first post at index 0.
        delegate->choosers.clear();
        handler->bodies.clear();
        // Replies are kept here and answered later, so the test decides when the engine hears
        // something. While a reply is in the list, it is neither answered nor dropped.
        std::vector<FileChooserReply> replies;
        delegate->answerChooser = [&](FileChooserReply reply) { replies.push_back(std::move(reply)); };
        // The field fills the page, so a click in its middle opens the chooser. The change handler
        // posts name and content of the files, which shows that the page can read them and did not
        // just get their names.
        showPage(std::string("<input id='datei' type='file'") + (multiple ? " multiple" : "") +
                 " style='position:fixed;inset:0;width:100%;height:100%'><script>"
                 "document.getElementById('datei').addEventListener('change', async (event) => {"
                 "const names = []; for (const file of event.target.files) names.push(file.name + ':' + await "
                 "file.text());" +
                 post("names") + "});</script>");
        // Cancelled, and dropped unanswered: each time the field can ask again, so the engine
        // heard the answer.
        clickPage();
        // The wait is for the reply to be in the list, because the click only goes to the X server
        // and the request comes back later through the main loop.
        ASSERT_TRUE(pumpUntil([&] { return replies.size() == 1; }));
        replies.back()(std::nullopt);
        clickPage();
        ASSERT_TRUE(pumpUntil([&] { return replies.size() == 2; }));
        // Destroys both held replies: the first was already answered with nothing, the second
        // never was. The list is empty again, so the third click brings its size back to 1, not 3.
        replies.clear();
        clickPage();
        ASSERT_TRUE(pumpUntil([&] { return replies.size() == 1; })) << "asked again after a dropped reply";
        // The cancelled, the dropped and the answered request. They are checked together, so a
        // repeated request must carry the same properties as the first.
        ASSERT_EQ(delegate->choosers.size(), 3u);
        for (const auto& request : delegate->choosers) {
            EXPECT_EQ(request.allowsMultipleSelection, multiple);
            EXPECT_FALSE(request.allowsDirectories);
        }
        // Neither the cancel nor the dropped reply may have fired the change event, since its
        // handler would have posted even an empty list.
        EXPECT_TRUE(handler->bodies.empty()) << "nothing chosen yet";
        // The plain field gets one file and the multiple field two, in the order in which the page
        // should list them. The second name contains a blank, so it also has to survive the way to
        // the page unchanged.
        std::vector<fs::path> chosen {first};
        if (multiple) chosen.push_back(second);
        replies.back()(chosen);
        const auto got = waitForPost(0);
        ASSERT_TRUE(got);
        // The posted value is the JSON text of the array and is compared as text, so the order of
        // the files counts as well.
        EXPECT_EQ((*got)["value"], multiple ? "[\"a.txt:eins\",\"b b.txt:zwei\"]" : "[\"a.txt:eins\"]");
    }
}

TEST_F(PageRequestsAdapterTest, MediaRequestsNameTheDevicesAndTheMainFramesAddressAndGetTheAnswer)
{
    // want goes into the page's address and picks the devices it asks for. The two flags are what
    // the request should name, and pageGot is the outcome as JSON text, with its quotes.
    struct Case {
        const char* name;
        std::string want;
        bool microphone;
        bool camera;
        enum class How { Grant, Deny, Dropped, LeftToEngine } how;
        std::string pageGot;
    };
    using H = Case::How;
    const Case cases[] = {
        {"microphone, granted", "audio", true, false, H::Grant, "\"granted\""},
        {"camera, granted", "video", false, true, H::Grant, "\"granted\""},
        {"both, granted", "both", true, true, H::Grant, "\"granted\""},
        {"microphone, denied", "audio", true, false, H::Deny, "\"NotAllowedError\""},
        {"microphone, dropped", "audio", true, false, H::Dropped, "\"NotAllowedError\""},
        {"microphone, left to the engine", "audio", true, false, H::LeftToEngine, "\"NotAllowedError\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->permissions.clear();
        // Three of the rows end in the same error in different ways: an explicit no, a request
        // taken but dropped without an answer, and a request handed back to the engine by
        // returning false.
        delegate->answerPermission = [&](PermissionReply reply) {
            switch (c.how) {
            case H::Grant: reply(true); return true;
            case H::Deny: reply(false); return true;
            case H::Dropped: return true;
            case H::LeftToEngine: return false;
            }
            // The switch returns for each value of How, so this line only gives the function a
            // result on the path after it.
            return false;
        };
        const size_t before = standIn.recordCount();
        // The row's index, taken from the pointer difference, makes the address different for each
        // case: the first ends in case=0, the second in case=1. The origin check below thereby
        // also ties the request to this very page.
        const std::string page =
            standIn.base() + "/test/media?want=" + c.want + "&at=once&case=" + std::to_string(&c - cases);
        view->load({page, 60s});
        const auto got = [&] {
            std::optional<std::string> value;
            pumpUntil([&] {
                const auto& records = standIn.records();
                for (size_t i = before; i < records.size(); ++i) {
                    const std::string detail = records[i].value("detail", "");
                    if (records[i].value("event", "") == "answer" && detail.starts_with("media=")) {
                        // Cuts off the six characters of "media=": the detail media="granted"
                        // leaves "granted" with its quotes, the form the table uses.
                        value = detail.substr(6);
                    }
                }
                return value.has_value();
            });
            return value;
        }();
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.pageGot);
        // One request even when the page wants both devices: microphone and camera come as two
        // flags of the same question.
        ASSERT_EQ(delegate->permissions.size(), 1u);
        const auto& request = delegate->permissions[0];
        EXPECT_EQ(request.kind, PermissionRequest::Kind::MediaCapture);
        EXPECT_EQ(request.microphone, c.microphone);
        EXPECT_EQ(request.camera, c.camera);
        EXPECT_FALSE(request.display);
        // The origin is compared with the page's full address, including its path and query, not
        // just with scheme and host.
        EXPECT_EQ(request.origin, page);
    }
}

// The engine's request does not name the frame that asks. A frame of another host reaches the
// window only where the page delegated the microphone to it, and then in the main frame's name.
TEST_F(PageRequestsAdapterTest, AFrameOfAnotherHostAsksOnlyWhenDelegatedAndThenInThePagesName)
{
    // Grants whatever it is asked. A NotAllowedError in a frame can then only mean that the
    // question never came here.
    delegate->answerPermission = [](PermissionReply reply) {
        reply(true);
        return true;
    };
    const std::string page = standIn.base() + "/test/media-frames";
    view->load({page, 60s});
    // Waits for the frame's own report and returns what follows the equals sign:
    // media-erlaubt="granted" gives "granted" with its quotes. With the sign in the prefix, a kind
    // that merely begins with the same letters does not match.
    const auto noted = [&](const std::string& kind) {
        std::optional<std::string> value;
        pumpUntil([&] {
            for (const auto& note : standIn.notes("answer")) {
                const std::string detail = note.value("detail", "");
                if (detail.starts_with(kind + "=")) value = detail.substr(kind.size() + 1);
            }
            return value.has_value();
        });
        return value;
    };
    EXPECT_EQ(noted("media-erlaubt"), "\"granted\"");
    EXPECT_EQ(noted("media-fremd"), "\"NotAllowedError\"");
    // Checked after both frames have reported, so a request from the frame without delegation
    // would have been recorded by now.
    ASSERT_EQ(delegate->permissions.size(), 1u);
    EXPECT_EQ(delegate->permissions[0].origin, page);
}

TEST_F(PageRequestsAdapterTest, OtherPermissionRequestsCanBeLeftToTheEngine)
{
    // Returning false hands the request back, and the reply is destroyed unused. That must not
    // count as an answer of its own.
    delegate->answerPermission = [](PermissionReply) { return false; };
    // The error callback tells a refusal from other failures. A position that is merely
    // unavailable would post failed, so the test cannot pass just because the machine has no
    // location service.
    showPage("<script>navigator.geolocation.getCurrentPosition(() => {" + post("'granted'") + "}, (error) => {" +
             post("error.code === error.PERMISSION_DENIED ? 'denied' : 'failed'") + "});</script>");
    const auto got = waitForPost(0);
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["value"], "\"denied\"") << "the engine's own answer";
    ASSERT_EQ(delegate->permissions.size(), 1u);
    EXPECT_EQ(delegate->permissions[0].kind, PermissionRequest::Kind::Other);
    EXPECT_EQ(delegate->permissions[0].origin, standIn.base() + "/seite");
}

// The GTK dialogs behind the core's page dialogs and file chooser.
class PageDialogViewsTest : public ::testing::Test {
protected:
    // Runs once for the suite, before the first fixture is built. Registering the application
    // emits its startup signal, which GTK requires before windows are added, and the non-unique
    // flag keeps it from joining another running instance.
    static void SetUpTestSuite()
    {
        gtk_init(nullptr, nullptr);
        application = gtk_application_new("app.orvanta.PageDialogsAdapterTest", G_APPLICATION_NON_UNIQUE);
        g_application_register(G_APPLICATION(application), nullptr, nullptr);
    }
    // Also called by hand from the alert test, when a case has destroyed the main window. The wait
    // lets the window be mapped before a dialog is placed over it.
    void SetUp() override
    {
        main = gtk_application_window_new(application);
        gtk_window_set_default_size(GTK_WINDOW(main), 600, 400);
        gtk_widget_show_all(main);
        gtk_window_present(GTK_WINDOW(main));
        pumpUntil([&] { return gtk_widget_get_mapped(main); });
    }
    void TearDown() override
    {
        // A test that has destroyed the main window sets the pointer to null, so it is not
        // destroyed a second time. The short run of the loop lets pending events finish before the
        // next test.
        if (main != nullptr) gtk_widget_destroy(main);
        pumpUntil([] { return false; }, 50ms);
    }
    // A shown top-level window other than the main window for which `isIt` holds.
    template <class Check> GtkWindow* findShown(Check isIt)
    {
        GtkWindow* found = nullptr;
        GList* all = gtk_window_list_toplevels();
        for (GList* item = all; item != nullptr; item = item->next) {
            GtkWidget* widget = GTK_WIDGET(item->data);
            // The search goes on after a match, so the last one in GTK's list wins. Tests close
            // their dialog before opening the next, which keeps the match unambiguous.
            if (widget != main && isIt(widget) && gtk_widget_get_mapped(widget)) found = GTK_WINDOW(widget);
        }
        // Frees only the list itself. The windows in it belong to GTK.
        g_list_free(all);
        return found;
    }
    // Runs the main loop until such a window is mapped and returns null when the time is up, so
    // callers assert on the result before using it.
    template <class Check> GtkWindow* shown(Check isIt)
    {
        GtkWindow* found = nullptr;
        pumpUntil([&] { return (found = findShown(isIt)) != nullptr; });
        return found;
    }
    GtkWindow* shownAlert()
    {
        return shown([](GtkWidget* widget) { return GTK_IS_MESSAGE_DIALOG(widget); });
    }

    // Shared by the suite's tests, since registration is done only once.
    static inline GtkApplication* application = nullptr;
    GtkWidget* main = nullptr;
    // Built with the fixture, before SetUp creates the main window. It therefore gets the
    // application rather than a window, and the tests check that the dialogs still end up on the
    // main window.
    orvanta::gtk::GtkDialogs dialogs {application};
};

std::vector<std::string> buttonLabels(GtkWindow* dialog)
{
    std::vector<std::string> labels;
    // The box that holds the first button holds them all, in the order they stand.
    GtkWidget* first = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), 0);
    // A dialog without a button for response 0 gives an empty list, which fails the caller's
    // comparison instead of crashing.
    if (first == nullptr) return labels;
    GList* buttons = gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(first)));
    for (GList* item = buttons; item != nullptr; item = item->next) {
        if (GTK_IS_BUTTON(item->data)) labels.push_back(gtk_button_get_label(GTK_BUTTON(item->data)));
    }
    g_list_free(buttons);
    return labels;
}

TEST_F(PageDialogViewsTest, APromptIsModalOnTheMainWindowWithItsFieldAndAnswersTheButtonAndTheText)
{
    std::vector<orvanta::PageAlertResponse> responses;
    // The text would come out changed if it were read as markup or used as a printf format, so
    // finding it unaltered rules out both.
    const std::string message = "<b>Name</b> & %s?";
    dialogs.showPageAlert({message, {"OK", "Abbrechen"}, orvanta::PageAlert::Field {"Angebot", {280, 24}}},
                          [&](const orvanta::PageAlertResponse& response) { responses.push_back(response); });
    GtkWindow* dialog = shownAlert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(gtk_window_get_modal(dialog));
    EXPECT_EQ(gtk_window_get_transient_for(dialog), GTK_WINDOW(main));
    EXPECT_TRUE(gtk_window_get_destroy_with_parent(dialog));
    const char* title = gtk_window_get_title(dialog);
    EXPECT_TRUE(title == nullptr || title[0] == '\0') << "no title of its own: " << title;
    gchar* text = nullptr;
    // Starts as TRUE, so the check below passes only if the property was really read as FALSE.
    gboolean markup = TRUE;
    // g_object_get hands out a copy of the text, which is why it is freed below.
    g_object_get(dialog, "text", &text, "use-markup", &markup, nullptr);
    EXPECT_EQ(std::string(text != nullptr ? text : ""), message);
    EXPECT_FALSE(markup) << "the page's text is never markup";
    g_free(text);
    // The buttons were given as OK, Abbrechen and stand the other way round. Their numbers still
    // follow the given order, so OK remains button 0.
    EXPECT_EQ(buttonLabels(dialog), (std::vector<std::string> {"Abbrechen", "OK"})) << "the default on the right";

    GtkWidget* focus = gtk_window_get_focus(dialog);
    ASSERT_TRUE(GTK_IS_ENTRY(focus)) << "typing goes into the field";
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(focus)), "Angebot");
    // GTK gives a widget its size in a later layout pass, so the size is waited for and not read
    // once.
    EXPECT_TRUE(pumpUntil([&] {
        return gtk_widget_get_allocated_width(focus) == 280 && gtk_widget_get_allocated_height(focus) == 24;
    })) << gtk_widget_get_allocated_width(focus)
        << " x " << gtk_widget_get_allocated_height(focus);

    // Replaces the default text, so the response shows whether the field is read when the dialog
    // ends.
    gtk_entry_set_text(GTK_ENTRY(focus), "Rechnung 7");
    // Return in the field chooses the default button.
    gtk_widget_activate(focus);
    ASSERT_TRUE(pumpUntil([&] { return !responses.empty(); }));
    // Waiting for the dialog to disappear before counting means that a second response, sent by
    // its closing, would be noticed.
    EXPECT_TRUE(pumpUntil([&] { return findShown([](GtkWidget* w) { return GTK_IS_MESSAGE_DIALOG(w); }) == nullptr; }));
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].button, std::size_t {0});
    EXPECT_EQ(responses[0].fieldText, "Rechnung 7");
}

TEST_F(PageDialogViewsTest, AnAlertEndedWithoutAButtonOrWithItsWindowAnswersNoButtonOnce)
{
    struct Case {
        const char* name;
        std::function<void(GtkWindow*)> end;
    };
    // The first row sends the response a GtkDialog gives on Escape or its close button. The second
    // sends the number of the second button, Abbrechen.
    const Case cases[] = {
        {"Escape", [](GtkWindow* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT); }},
        {"the cancel button", [](GtkWindow* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), 1); }},
        {"gone with the main window",
         [this](GtkWindow*) {
             // Takes the alert down with its parent, with no response from the user. Clearing the
             // pointer tells TearDown and the loop that the window is gone.
             gtk_widget_destroy(main);
             main = nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes a new main window if the case before has destroyed it, so the order of the rows
        // does not matter.
        if (main == nullptr) SetUp();
        std::vector<orvanta::PageAlertResponse> responses;
        dialogs.showPageAlert({"Löschen?", {"OK", "Abbrechen"}, std::nullopt},
                              [&](const orvanta::PageAlertResponse& response) { responses.push_back(response); });
        GtkWindow* dialog = shownAlert();
        ASSERT_NE(dialog, nullptr);
        GtkWidget* focus = gtk_window_get_focus(dialog);
        ASSERT_TRUE(GTK_IS_BUTTON(focus));
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(focus)), "OK") << "Return chooses OK";
        c.end(dialog);
        ASSERT_TRUE(pumpUntil([&] { return !responses.empty(); }));
        // The callback has run by now; this extra time would let a second one through, for example
        // from the dialog's destruction, before the count is checked.
        pumpUntil([] { return false; }, 100ms);
        ASSERT_EQ(responses.size(), 1u);
        // Only a real button has a number, here 1 for Abbrechen. Escape and the loss of the window
        // both give no button, so the caller can tell them from a choice.
        EXPECT_EQ(responses[0].button,
                  std::string(c.name) == "the cancel button" ? std::optional<std::size_t>(1) : std::nullopt);
    }
}

TEST_F(PageDialogViewsTest, TheFileChooserOpensFilesSeveralOnlyWhenAllowed)
{
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "multiple" : "single");
        // The outer optional separates a cancel, which gives nothing, from a choice, which gives a
        // list of files.
        std::vector<std::optional<std::vector<std::filesystem::path>>> answers;
        dialogs.chooseFiles({"Öffnen", "Öffnen", multiple, false},
                            [&](std::optional<std::vector<std::filesystem::path>> files) { answers.push_back(files); });
        GtkWindow* chooser = shown([](GtkWidget* widget) { return GTK_IS_FILE_CHOOSER_DIALOG(widget); });
        ASSERT_NE(chooser, nullptr);
        EXPECT_STREQ(gtk_window_get_title(chooser), "Öffnen");
        EXPECT_TRUE(gtk_window_get_modal(chooser));
        EXPECT_EQ(gtk_window_get_transient_for(chooser), GTK_WINDOW(main));
        EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_OPEN);
        EXPECT_EQ(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(chooser)), multiple);
        EXPECT_EQ(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)), nullptr) << "no type filter";
        // Sends the response of the cancel button directly, without a click. The callback must
        // then run exactly once.
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
        EXPECT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0]) << "cancelled: nothing";
    }
}

TEST_F(PageDialogViewsTest, AnAlertWrapsALongNameWithoutABlankInsteadOfOutgrowingTheScreen)
{
    // A failed download's message names its file, and a long name has nowhere to break.
    const std::string message =
        "Error opening file /home/anna/Ablage/" + std::string(400, 'P') + ".pdf.wkdownload: File name too long";
    dialogs.showAlert("Download fehlgeschlagen", message);
    GtkWindow* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    // The alert is measured against the monitor it is on, since a display can span several.
    GdkRectangle screen {};
    gdk_monitor_get_geometry(
        gdk_display_get_monitor_at_window(gdk_display_get_default(), gtk_widget_get_window(GTK_WIDGET(alert))),
        &screen);
    // A GTK widget that has not been laid out yet reports a width of 1, which would pass the
    // comparison below without showing anything.
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_allocated_width(GTK_WIDGET(alert)) > 1; }));
    EXPECT_LT(gtk_widget_get_allocated_width(GTK_WIDGET(alert)), screen.width)
        << "of a screen " << screen.width << " wide";
    gchar* shownText = nullptr;
    // The long message is read from the secondary text and compared in full, so shortening it to
    // make it fit would fail the test.
    g_object_get(alert, "secondary-text", &shownText, nullptr);
    EXPECT_EQ(std::string(shownText != nullptr ? shownText : ""), message) << "the whole message, wrapped";
    g_free(shownText);
    // Ends the alert, so that it is not left open when the test is over.
    gtk_dialog_response(GTK_DIALOG(alert), GTK_RESPONSE_OK);
}

} // namespace
} // namespace e2e
