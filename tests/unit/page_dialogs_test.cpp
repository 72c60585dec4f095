/*
 * Plays the page's side of script dialogs, file choosers and permission requests, and checks what
 * the window answers. A request goes in through the fake page, the fake dialogs keep the window's
 * callback as a pending function, and the test ends the dialog by having it called with a user's
 * choice. The answer then appears in the outcome that the request returned. Outcomes collect
 * answers in a vector, so a comparison with a one-element vector checks the value and also that
 * the engine heard exactly once. Clock, settings and recorded dialogs last for a whole test, so
 * loops over cases advance or reset them between rounds.
 */
#include "fakes/core_fixture.h"
#include "fakes/fake_page.h"
#include "window/main_window.h"

namespace orvanta {
namespace {

using Files = std::optional<std::vector<std::filesystem::path>>;
using K = ScriptDialogKind;

// The window's answers to the page's requests, through the web view as the engine makes them.
class PageDialogsTest : public testing::CoreFixture {
protected:
    // Runs after the member initializers below, so the window already exists when this address is
    // stored.
    PageDialogsTest() { settings.values["BaseURL"] = "http://127.0.0.1:8080"; }
    // Has to stay declared before page: members are initialised in this order, and page
    // dereferences desktop.webView.
    std::shared_ptr<MainWindow> controller = MainWindow::create(ports());
    testing::FakePage page {*desktop.webView};

    // The default origin has the scheme, host and port of the BaseURL above, plus a path. Tests
    // pass another origin to make the request come from a different host.
    static PermissionRequest media(bool microphone, bool camera, std::string origin = "http://127.0.0.1:8080/inbox")
    {
        return {PermissionRequest::Kind::MediaCapture, microphone, camera, false, std::move(origin)};
    }
};

TEST_F(PageDialogsTest, TheScriptDialogsAnswerThePageOnceWhenTheyEnd)
{
    struct Case {
        const char* name;
        ScriptDialogRequest request;
        // The position of the button that ends the dialog: 0 is OK, 1 is cancel, and nullopt is
        // Escape, which presses none.
        std::optional<std::size_t> button;
        // What the prompt's field holds when the dialog ends. Cancel and Escape pass text as well,
        // to show that it is dropped.
        std::string fieldText;
        // The confirmed flag, then the text. A prompt answers through the text alone and leaves
        // the flag false even on OK; an empty string means OK with an emptied field, nullopt means
        // cancelled.
        ScriptDialogAnswer expected;
    };
    const Case cases[] = {
        {"alert", {K::Alert, "Gespeichert.", ""}, 0, "", {}},
        {"confirmation, OK", {K::Confirm, "Löschen?", ""}, 0, "", {true, std::nullopt}},
        {"confirmation, cancel", {K::Confirm, "Löschen?", ""}, 1, "", {false, std::nullopt}},
        {"confirmation, Escape", {K::Confirm, "Löschen?", ""}, std::nullopt, "", {false, std::nullopt}},
        {"prompt, OK", {K::Prompt, "Name?", "Angebot"}, 0, "Angebot 2", {false, "Angebot 2"}},
        {"prompt, OK with the field emptied", {K::Prompt, "Name?", "Angebot"}, 0, "", {false, ""}},
        {"prompt, cancel with text", {K::Prompt, "Name?", "Angebot"}, 1, "Angebot", {false, std::nullopt}},
        {"prompt, Escape", {K::Prompt, "Name?", ""}, std::nullopt, "x", {false, std::nullopt}},
    };
    for (const auto& c : cases) {
        // The user comes back to the page later each time, as no looping page would.
        scheduler.advance(dialogLoopGap + std::chrono::milliseconds(1));
        const auto outcome = page.scriptDialog(c.request);
        ASSERT_TRUE(dialogs.pendingPageAlert) << c.name << ": shown";
        // The expectation is built with pageAlertFor, so the wording is not pinned here, just that
        // the alert fits this request in German.
        EXPECT_EQ(dialogs.pageAlerts.back(), pageAlertFor(c.request, Language::German)) << c.name;
        EXPECT_TRUE(outcome->answers.empty()) << c.name << ": the page waits for the user";
        dialogs.endPageAlert(c.button, c.fieldText);
        EXPECT_EQ(outcome->answers, std::vector<ScriptDialogAnswer> {c.expected}) << c.name;
        // Escape counts as the user's own answer too. The flag is set when a request is dropped
        // unanswered, as in the last test of this fixture.
        EXPECT_FALSE(outcome->byDefault) << c.name;
    }
}

TEST_F(PageDialogsTest, APageThatAsksBeforeItIsLeftIsLeftWithoutAQuestion)
{
    const auto outcome = page.scriptDialog({K::BeforeLeaving, "", ""});
    EXPECT_FALSE(dialogs.pendingPageAlert) << "nothing is shown";
    EXPECT_TRUE(dialogs.pageAlerts.empty());
    // The answer is there although no dialog was ended and the clock did not move, so it was given
    // during the request itself.
    EXPECT_EQ(outcome->answers, (std::vector<ScriptDialogAnswer> {{true, std::nullopt}})) << "confirmed is leaving";
}

TEST_F(PageDialogsTest, TheDialogsSpeakTheUsersLanguageWhenTheyAreShown)
{
    page.scriptDialog({K::Confirm, "Delete?", ""});
    // Changed between two requests to the same window, so a language kept from the window's
    // creation would give the second dialog German buttons.
    environment.languages = {"en_GB"};
    page.scriptDialog({K::Prompt, "Name?", ""});
    page.fileChooser({});
    ASSERT_EQ(dialogs.pageAlerts.size(), 2u);
    EXPECT_EQ(dialogs.pageAlerts[0].buttons, (std::vector<std::string> {"OK", "Abbrechen"}));
    EXPECT_EQ(dialogs.pageAlerts[1].buttons, (std::vector<std::string> {"OK", "Cancel"}));
    ASSERT_EQ(dialogs.fileChoices.size(), 1u);
    EXPECT_EQ(dialogs.fileChoices[0].title, "Open");
}

TEST_F(PageDialogsTest, TheChosenFilesReachThePageAndNothingOtherwise)
{
    const std::vector<std::filesystem::path> two {"/home/test/a.pdf", "/home/test/b b.pdf"};
    struct Case {
        const char* name;
        FileChooserRequest request;
        // Two ways to choose nothing: nullopt is a cancelled chooser, an empty vector a confirmed
        // one without a selection. The page gets nullopt for both.
        Files chosen;
        Files expected;
    };
    const Case cases[] = {
        {"one file", {false, false}, Files {{"/home/test/a.pdf"}}, Files {{"/home/test/a.pdf"}}},
        {"several files", {true, false}, two, two},
        {"cancelled", {true, false}, std::nullopt, std::nullopt},
        {"confirmed with nothing chosen", {false, false}, Files {std::vector<std::filesystem::path> {}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto outcome = page.fileChooser(c.request);
        ASSERT_TRUE(dialogs.pendingFiles) << c.name;
        EXPECT_EQ(dialogs.fileChoices.back(), fileChoiceFor(c.request, Language::German)) << c.name;
        // Empties the slot before calling the callback, so that the assertion in the next round
        // cannot pass on a callback left over from this one.
        std::exchange(dialogs.pendingFiles, nullptr)(c.chosen);
        EXPECT_EQ(outcome->answers, std::vector<Files> {c.expected}) << c.name;
    }
}

TEST_F(PageDialogsTest, PermissionsAreGrantedAskedForOrLeftToTheEngine)
{
    // The microphone alone, for the service's page: granted at once, nobody asked.
    const auto microphone = page.permission(media(true, false));
    // Granted during the request: two things must hold together, microphone without camera and an
    // origin that matches the BaseURL. The cases below break one of them at a time.
    EXPECT_EQ(microphone->answers, std::vector<bool> {true});
    EXPECT_TRUE(dialogs.choices.empty());

    // Anything else of microphone and camera: the user decides.
    struct Case {
        const char* name;
        PermissionRequest request;
        // The position of the button pressed: 0 refuses, permissionAllowButton consents. The
        // localhost case is asked about although the port is the same, because its host is not the
        // one in the BaseURL.
        std::size_t button;
        bool granted;
    };
    const Case cases[] = {
        {"camera, allowed", media(false, true), permissionAllowButton, true},
        {"camera and microphone, not allowed", media(true, true), 0, false},
        {"microphone of another host, allowed", media(true, false, "http://localhost:8080/"), permissionAllowButton,
         true},
    };
    for (const auto& c : cases) {
        const auto outcome = page.permission(c.request);
        ASSERT_TRUE(dialogs.pendingChoice) << c.name;
        EXPECT_EQ(dialogs.choices.back(), permissionChoice(c.request, Language::German)) << c.name;
        EXPECT_TRUE(outcome->answers.empty()) << c.name;
        dialogs.choose(c.button);
        EXPECT_EQ(outcome->answers, std::vector<bool> {c.granted}) << c.name;
    }

    // Every other kind of request keeps the engine's own answer.
    const size_t asked = dialogs.choices.size();
    const auto other = page.permission({PermissionRequest::Kind::Other, false, false, false, "http://127.0.0.1:8080/"});
    EXPECT_TRUE(other->leftToEngine);
    EXPECT_TRUE(other->answers.empty());
    EXPECT_EQ(dialogs.choices.size(), asked);
}

// A page that loops its dialogs, as the engine reports them: each asked for as soon as the one
// before ended.
TEST_F(PageDialogsTest, APageLoopingItsDialogsIsAnsweredWithoutShowingThemUntilItIsLeft)
{
    // Starts a new document; the loop is counted per document, as the second commit below shows.
    desktop.webView->commit("http://127.0.0.1:8080/test/dialog");
    std::vector<std::shared_ptr<testing::EngineOutcome<ScriptDialogAnswer>>> outcomes;
    for (int i = 0; i < 2; ++i) {
        outcomes.push_back(page.scriptDialog({K::Confirm, "Noch einmal?", ""}));
        ASSERT_TRUE(dialogs.pendingPageAlert) << i;
        // The time passes while the dialog is up. The next request follows its end without a clock
        // step, so the pause between the dialogs is zero, however long the user took.
        scheduler.advance(std::chrono::milliseconds(300));
        dialogs.endPageAlert(0);
    }
    // The third dialog in a row is the first one not shown. A change from confirm to prompt does
    // not break the loop.
    for (int i = 0; i < 5; ++i) outcomes.push_back(page.scriptDialog({K::Prompt, "Und?", "ja"}));
    EXPECT_FALSE(dialogs.pendingPageAlert) << "not shown";
    EXPECT_EQ(dialogs.pageAlerts.size(), 2u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        // Outcomes 0 and 1 carry the user's OK; 2 to 6 were answered unshown with the default
        // value, which is the same as a cancel.
        const ScriptDialogAnswer expected = i < 2 ? ScriptDialogAnswer {true, std::nullopt} : ScriptDialogAnswer {};
        EXPECT_EQ(outcomes[i]->answers, std::vector<ScriptDialogAnswer> {expected}) << i;
    }
    // Five dialogs went unshown, yet there is one line: the log is written when the loop is found,
    // not per dialog.
    EXPECT_EQ(log.lines,
              std::vector<std::string> {"Orvanta: Die Seite öffnet Dialog um Dialog; bis sie verlassen wird, werden "
                                        "ihre Dialoge ohne Anzeige beantwortet"});
    // Time alone does not end it; the next document does.
    scheduler.advance(std::chrono::minutes(5));
    page.scriptDialog({K::Alert, "Hallo", ""});
    EXPECT_EQ(dialogs.pageAlerts.size(), 2u);
    desktop.webView->commit("http://127.0.0.1:8080/inbox");
    page.scriptDialog({K::Alert, "Hallo", ""});
    EXPECT_EQ(dialogs.pageAlerts.size(), 3u);
    // The alert after the commit is the first of its document, so it is shown and adds no second
    // line.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PageDialogsTest, AnOpeningClosesTheDialogThatIsUpAsCancelledAndGoesAhead)
{
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> opening;
    };
    const Case cases[] = {
        {"open", [](MainWindow& w) { w.open("/arbeitsplatz?v=7", "Mahnung"); }},
        {"the prompt", [](MainWindow& w) { w.openCommand(); }},
    };
    for (const auto& c : cases) {
        // A fresh document for each case, so that the loop found in the case before does not keep
        // this dialog from being shown.
        desktop.webView->commit("http://127.0.0.1:8080/test/dialog");
        desktop.webView->loads.clear();
        desktop.webView->scripts.clear();
        const auto outcome = page.scriptDialog({K::Confirm, "Löschen?", ""});
        ASSERT_TRUE(dialogs.pendingPageAlert) << c.name;
        c.opening(*controller);
        EXPECT_FALSE(dialogs.pendingPageAlert) << c.name << ": closed";
        EXPECT_EQ(outcome->answers, (std::vector<ScriptDialogAnswer> {{false, std::nullopt}})) << c.name;
        // An opening reaches the web view as a load or as a script, depending on the kind; the sum
        // covers both, and 1 means it was made once.
        EXPECT_EQ(desktop.webView->loads.size() + desktop.webView->scripts.size(), 1u) << c.name << ": goes ahead";
        EXPECT_EQ(desktop.webView->contentProcessEnds, 0) << c.name << ": the page gets its answer";
        // The page asks again at once, before it is left: not shown. Its script loops and would
        // hold the opening's load for ever, so the page's process ends and the opening is made
        // again.
        const auto again = page.scriptDialog({K::Confirm, "Löschen?", ""});
        EXPECT_FALSE(dialogs.pendingPageAlert) << c.name;
        EXPECT_EQ(again->answers, (std::vector<ScriptDialogAnswer> {{false, std::nullopt}})) << c.name;
        EXPECT_EQ(desktop.webView->contentProcessEnds, 0) << c.name << ": not within the engine's call";
        // Runs the work that was put off. Ending the process inside the engine's own call is ruled
        // out by the check above, so the window leaves it to the scheduler.
        scheduler.runDue();
        EXPECT_EQ(desktop.webView->contentProcessEnds, 1) << c.name;
        // The opening from before the page asked again, plus its repeat after the process ended.
        EXPECT_EQ(desktop.webView->loads.size() + desktop.webView->scripts.size(), 2u) << c.name << ": made again";
        desktop.webView->contentProcessEnds = 0;
        scheduler.advance(std::chrono::seconds(10));
    }
    // A page that loops already ends before an opening, which then goes ahead once.
    desktop.webView->commit("http://127.0.0.1:8080/test/dialog");
    desktop.webView->loads.clear();
    // The first two alerts are shown and ended. The third is answered unshown, so nothing is
    // pending then and there is no dialog to end.
    for (int i = 0; i < 3; ++i) {
        page.scriptDialog({K::Alert, "Noch einmal", ""});
        if (dialogs.pendingPageAlert) dialogs.endPageAlert(0);
    }
    ASSERT_EQ(dialogs.pendingPageAlert, nullptr);
    controller->open("/inbox", "");
    scheduler.runDue();
    EXPECT_EQ(desktop.webView->contentProcessEnds, 1);
    // One load, not two as above: here the loop was known before the opening, so the process ends
    // first and nothing has to be repeated.
    EXPECT_EQ(desktop.webView->loads.size(), 1u);
    // No commit comes between, so it is the opening with its process end that lifts the loop.
    page.scriptDialog({K::Alert, "Neu", ""});
    EXPECT_TRUE(dialogs.pendingPageAlert) << "the next page's dialogs are shown";
    dialogs.endPageAlert(0);
    desktop.webView->contentProcessEnds = 0;
    // No dialog up: an opening closes nothing and ends nothing.
    const int dismissals = dialogs.pageAlertDismissals;
    controller->open("/inbox", "");
    scheduler.runDue();
    EXPECT_EQ(dialogs.pageAlertDismissals, dismissals);
    EXPECT_EQ(desktop.webView->contentProcessEnds, 0);
}

// The roles go with the window, but a page's request does not wait for ever: the dialog still
// answers it when it ends, and a dialog that goes away unanswered with the window gives the
// cancel answer. Either way the engine hears once.
TEST_F(PageDialogsTest, EveryRequestIsAnsweredOnceAlsoWhenTheWindowGoesAway)
{
    // Answered after the window has gone.
    const auto confirmation = page.scriptDialog({K::Confirm, "Löschen?", ""});
    const auto files = page.fileChooser({true, false});
    const auto camera = page.permission(media(false, true));
    // Takes the callbacks out of the fake before the window goes, so that they can still be called
    // afterwards.
    auto pendingAlert = std::exchange(dialogs.pendingPageAlert, nullptr);
    auto pendingFiles = std::exchange(dialogs.pendingFiles, nullptr);
    auto pendingChoice = std::exchange(dialogs.pendingChoice, nullptr);
    controller.reset();
    // Button 0 is OK, and it must arrive as a confirmation: losing the window does not turn a real
    // answer into a cancel.
    pendingAlert(PageAlertResponse {0, ""});
    pendingFiles(Files {{"/home/test/a.pdf"}});
    pendingChoice(permissionAllowButton);
    EXPECT_EQ(confirmation->answers, (std::vector<ScriptDialogAnswer> {{true, std::nullopt}}));
    EXPECT_EQ(files->answers, std::vector<Files> {Files {{"/home/test/a.pdf"}}});
    EXPECT_EQ(camera->answers, std::vector<bool> {true});

    // Gone unanswered together with the window.
    controller = MainWindow::create(ports());
    // A second fake page is needed because the first was bound to the web view of the window that
    // is gone.
    testing::FakePage again {*desktop.webView};
    const auto prompt = again.scriptDialog({K::Prompt, "Name?", "Angebot"});
    const auto moreFiles = again.fileChooser({});
    // The microphone alone would be granted at once for the service's own host; the other host
    // keeps this request waiting for the user.
    const auto microphone = again.permission(media(true, false, "http://localhost:8080/"));
    controller.reset();
    // Destroys the callbacks uncalled. With the window gone as well, nobody is left to answer, and
    // the request has to get its cancel answer from that.
    dialogs.pendingPageAlert = nullptr;
    dialogs.pendingFiles = nullptr;
    dialogs.pendingChoice = nullptr;
    EXPECT_EQ(prompt->answers, (std::vector<ScriptDialogAnswer> {{false, std::nullopt}}));
    // Tells this answer apart from a pressed cancel button, which gives the same value with the
    // flag false.
    EXPECT_TRUE(prompt->byDefault);
    EXPECT_EQ(moreFiles->answers, std::vector<Files> {std::nullopt});
    EXPECT_EQ(microphone->answers, std::vector<bool> {false});
    EXPECT_TRUE(microphone->byDefault);
}

} // namespace
} // namespace orvanta
