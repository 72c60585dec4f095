#include "fakes/core_fixture.h"
#include "fakes/fake_page.h"
#include "window/main_window.h"
#include "window/page_dialog_rules.h"

namespace orvanta {
namespace {

using Files = std::optional<std::vector<std::filesystem::path>>;
using K = ScriptDialogKind;
using L = Language;

std::string describe(const ScriptDialogAnswer& answer)
{
    return std::string(answer.confirmed ? "true" : "false") + ", " +
        (answer.text ? "\"" + *answer.text + "\"" : std::string("no text"));
}

std::string describe(PermissionDecision decision)
{
    switch (decision) {
    case PermissionDecision::Grant: return "grant";
    case PermissionDecision::AskUser: return "ask the user";
    case PermissionDecision::EngineDefault: return "engine's default";
    }
    return "?";
}

TEST(PageDialogRulesTest, EachDialogShowsThePagesTextWithItsButtonsInBothLanguages)
{
    const std::vector<std::string> ok {"OK"};
    struct Case {
        const char* name;
        ScriptDialogRequest request;
        Language language;
        std::vector<std::string> buttons;
        std::optional<PageAlert::Field> field;
    };
    const Case cases[] = {
        {"alert", {K::Alert, "Gespeichert.", ""}, L::German, {"OK"}, std::nullopt},
        {"alert, English", {K::Alert, "Saved.", ""}, L::English, {"OK"}, std::nullopt},
        {"confirmation", {K::Confirm, "Wirklich löschen?", ""}, L::German, {"OK", "Abbrechen"}, std::nullopt},
        {"confirmation, English", {K::Confirm, "Delete?", ""}, L::English, {"OK", "Cancel"}, std::nullopt},
        {"prompt", {K::Prompt, "Name?", "Angebot"}, L::German, {"OK", "Abbrechen"}, {{"Angebot", {280, 24}}}},
        {"prompt without default", {K::Prompt, "Name?", ""}, L::English, {"OK", "Cancel"}, {{"", {280, 24}}}},
    };
    for (const auto& c : cases) {
        const PageAlert alert = pageAlertFor(c.request, c.language);
        EXPECT_EQ(alert.message, c.request.message) << c.name;
        EXPECT_EQ(alert.buttons, c.buttons) << c.name;
        EXPECT_EQ(alert.field, c.field) << c.name;
    }
    // The page's text is shown as given: markup, lines and all.
    const std::string odd = "<b>fett</b> & %s\nzweite Zeile";
    EXPECT_EQ(pageAlertFor({K::Confirm, odd, ""}, L::German).message, odd);
}

TEST(PageDialogRulesTest, ALongTextIsCutToWhatADialogShowsOnACharactersBoundary)
{
    const std::string ellipsis = " \u2026";
    const std::string acute = "\u0301"; // a combining mark: two bytes
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one character, 18 bytes
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"short", "Gespeichert.", "Gespeichert."},
        {"empty", "", ""},
        {"as long as may be shown", std::string(dialogTextCharacters, 'a'), std::string(dialogTextCharacters, 'a')},
        {"one character more", std::string(dialogTextCharacters + 1, 'a'),
         std::string(dialogTextCharacters, 'a') + ellipsis},
        // Letters with their marks stay whole: 3000 characters of three bytes are within the bytes.
        {"marked letters",
         [&] {
             std::string t;
             for (std::size_t i = 0; i <= dialogTextCharacters; ++i) t += "e" + acute;
             return t;
         }(),
         [&] {
             std::string t;
             for (std::size_t i = 0; i < dialogTextCharacters; ++i) t += "e" + acute;
             return t + ellipsis;
         }()},
        // Emoji sequences run out of bytes first; none is cut apart.
        {"joined emoji",
         [&] {
             std::string t;
             for (std::size_t i = 0; i < dialogTextCharacters; ++i) t += family;
             return t;
         }(),
         [&] {
             std::string t;
             for (std::size_t i = 0; i < dialogTextBytes / family.size(); ++i) t += family;
             return t + ellipsis;
         }()},
        // One letter with a million marks is one character; it is cut between its code points.
        {"one endless character",
         [&] {
             std::string t = "e";
             for (int i = 0; i < 1000000; ++i) t += acute;
             return t;
         }(),
         [&] {
             std::string t = "e";
             for (std::size_t i = 0; i < (dialogTextBytes - 1) / acute.size(); ++i) t += acute;
             return t + ellipsis;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialogText(c.text), c.shown) << c.name;
        EXPECT_EQ(pageAlertFor({K::Alert, c.text, ""}, L::German).message, c.shown) << c.name;
        EXPECT_EQ(pageAlertFor({K::Prompt, "Name?", c.text}, L::German).field->text, c.shown) << c.name;
    }
    // Five megabytes of text, as a hostile page gives it, come to a dialog's worth.
    std::string huge;
    for (int i = 0; i < 2500000; ++i) huge += "W ";
    const std::string shown = dialogText(huge);
    EXPECT_EQ(shown, huge.substr(0, dialogTextCharacters - 1) + ellipsis) << "no space before the ellipsis's own";
    const PageAlert confirm = pageAlertFor({K::Confirm, huge, ""}, L::German);
    EXPECT_EQ(confirm.message, shown);
}

TEST(PageDialogRulesTest, APageRaisingDialogsInALoopIsAnsweredWithoutShowingUntilItIsLeft)
{
    using std::chrono::milliseconds;
    // Each step: a dialog is asked for at `at` (ms) and, when shown, ends at `end`; or the page
    // is left, or an opening closes the dialog shown at `at`.
    enum class Step { Dialog, Left, Dismissed };
    struct Event {
        Step step;
        int at;
        int end = 0;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<bool> shown; // per dialog asked for
    };
    const Case cases[] = {
        {"answered slowly",
         {{Step::Dialog, 0, 3000}, {Step::Dialog, 5000, 9000}, {Step::Dialog, 9000 + 1001, 12000}},
         {true, true, true}},
        {"a quick loop",
         {{Step::Dialog, 0, 100}, {Step::Dialog, 200, 300}, {Step::Dialog, 400, 500}, {Step::Dialog, 5000, 6000}},
         {true, true, false, false}},
        {"just within the second",
         {{Step::Dialog, 0, 100}, {Step::Dialog, 1100, 1200}, {Step::Dialog, 2200, 2300}},
         {true, true, false}},
        {"a pause breaks the run",
         {{Step::Dialog, 0, 100},
          {Step::Dialog, 200, 300},
          {Step::Dialog, 1301, 1400},
          {Step::Dialog, 1500, 1600},
          {Step::Dialog, 1700, 1800}},
         {true, true, true, true, false}},
        {"leaving the page starts afresh",
         {{Step::Dialog, 0, 100},
          {Step::Dialog, 200, 300},
          {Step::Dialog, 400},
          {Step::Left, 500},
          {Step::Dialog, 600, 700},
          {Step::Dialog, 800, 900},
          {Step::Dialog, 2000, 2100}},
         {true, true, false, true, true, true}},
        {"a dialog straight after an opening closed one",
         {{Step::Dialog, 0}, {Step::Dismissed, 4000}, {Step::Dialog, 4010}, {Step::Dialog, 9000}},
         {true, false, false}},
        {"a dialog long after an opening closed one",
         {{Step::Dialog, 0}, {Step::Dismissed, 4000}, {Step::Dialog, 5001, 6000}, {Step::Dialog, 9000}},
         {true, true, true}},
    };
    for (const auto& c : cases) {
        DialogPace pace;
        const TimePoint start {};
        std::vector<bool> shown;
        for (const auto& e : c.events) {
            const TimePoint at = start + milliseconds(e.at);
            switch (e.step) {
            case Step::Dialog:
                shown.push_back(pace.admit(at));
                if (shown.back() && e.end != 0) pace.ended(start + milliseconds(e.end));
                break;
            case Step::Left: pace.pageLeft(); break;
            case Step::Dismissed:
                pace.ended(at);
                pace.dismissed(at);
                break;
            }
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST(PageDialogRulesTest, WhatThePageGetsBackDependsOnTheButtonAlone)
{
    struct Case {
        const char* name;
        ScriptDialogKind kind;
        PageAlertResponse response;
        std::string expected;
    };
    const Case cases[] = {
        {"alert, OK", K::Alert, {0, ""}, "false, no text"},
        {"alert closed otherwise", K::Alert, {std::nullopt, ""}, "false, no text"},
        {"confirmation, OK", K::Confirm, {0, ""}, "true, no text"},
        {"confirmation, cancel", K::Confirm, {1, ""}, "false, no text"},
        {"confirmation closed otherwise", K::Confirm, {std::nullopt, ""}, "false, no text"},
        {"prompt, OK", K::Prompt, {0, "Rechnung 7"}, "false, \"Rechnung 7\""},
        {"prompt, OK with an empty field", K::Prompt, {0, ""}, "false, \"\""},
        {"prompt, cancel with text", K::Prompt, {1, "Rechnung 7"}, "false, no text"},
        {"prompt closed otherwise with text", K::Prompt, {std::nullopt, "Rechnung 7"}, "false, no text"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(scriptDialogAnswer(c.kind, c.response)), c.expected) << c.name;
}

TEST(PageDialogRulesTest, TheFileChooserFollowsTheUploadField)
{
    struct Case {
        FileChooserRequest request;
        Language language;
        FileChoice expected;
    };
    const Case cases[] = {
        {{false, false}, L::German, {"Öffnen", "Öffnen", false, false}},
        {{true, false}, L::German, {"Öffnen", "Öffnen", true, false}},
        {{false, true}, L::English, {"Open", "Open", false, true}},
        {{true, true}, L::English, {"Open", "Open", true, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(fileChoiceFor(c.request, c.language), c.expected);
}

TEST(PageDialogRulesTest, OnlyTheMicrophoneAloneForTheServiceHostIsGrantedWithoutAsking)
{
    using P = PermissionRequest;
    const auto media = [](bool microphone, bool camera, std::string origin, bool display = false) {
        return P {P::Kind::MediaCapture, microphone, camera, display, std::move(origin)};
    };
    struct Case {
        const char* name;
        PermissionRequest request;
        PermissionDecision expected;
    };
    using D = PermissionDecision;
    const Case cases[] = {
        {"microphone from the service host", media(true, false, "https://w.example/vorzimmer"), D::Grant},
        {"microphone from the service host on another port", media(true, false, "http://w.example:8080/x"), D::Grant},
        {"camera from the service host", media(false, true, "https://w.example/"), D::AskUser},
        {"camera and microphone from the service host", media(true, true, "https://w.example/"), D::AskUser},
        {"microphone from another host", media(true, false, "https://other.example/"), D::AskUser},
        {"microphone from a subdomain", media(true, false, "https://app.w.example/"), D::AskUser},
        {"microphone, host in other letter case", media(true, false, "https://W.example/"), D::AskUser},
        {"microphone from a page without a host", media(true, false, "about:blank"), D::AskUser},
        {"microphone from an address that does not parse", media(true, false, "https://w.example/a b"), D::AskUser},
        {"microphone with no address", media(true, false, ""), D::AskUser},
        {"screen from the service host", media(false, false, "https://w.example/", true), D::EngineDefault},
        {"screen and microphone from the service host", media(true, false, "https://w.example/", true),
         D::EngineDefault},
        {"media capture of nothing", media(false, false, "https://w.example/"), D::EngineDefault},
        {"another kind from the service host", P {P::Kind::Other, false, false, false, "https://w.example/"},
         D::EngineDefault},
        {"another kind that names the microphone", P {P::Kind::Other, true, false, false, "https://w.example/"},
         D::EngineDefault},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(decidePermission(c.request, "w.example")), describe(c.expected)) << c.name;
}

TEST(PageDialogRulesTest, ThePermissionQuestionNamesTheHostAndTheDevicesAndDeniesByDefault)
{
    using P = PermissionRequest;
    struct Case {
        bool microphone;
        bool camera;
        std::string origin;
        Language language;
        std::string title;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {false,
         true,
         "https://w.example/",
         L::German,
         "Darf \u201ew.example\u201c die Kamera verwenden?",
         {"Nicht erlauben", "Erlauben"}},
        {true,
         true,
         "https://w.example/",
         L::German,
         "Darf \u201ew.example\u201c die Kamera und das Mikrofon verwenden?",
         {"Nicht erlauben", "Erlauben"}},
        {true,
         false,
         "http://other.example:8080/x",
         L::German,
         "Darf \u201eother.example\u201c das Mikrofon verwenden?",
         {"Nicht erlauben", "Erlauben"}},
        {false,
         true,
         "https://w.example/",
         L::English,
         "Allow \u201cw.example\u201d to use your camera?",
         {"Don\u2019t Allow", "Allow"}},
        {true,
         true,
         "https://w.example/",
         L::English,
         "Allow \u201cw.example\u201d to use your camera and microphone?",
         {"Don\u2019t Allow", "Allow"}},
        {true,
         false,
         "about:blank",
         L::English,
         "Allow this page to use your microphone?",
         {"Don\u2019t Allow", "Allow"}},
        {true,
         false,
         "about:blank",
         L::German,
         "Darf diese Seite das Mikrofon verwenden?",
         {"Nicht erlauben", "Erlauben"}},
    };
    for (const auto& c : cases) {
        const Choice choice =
            permissionChoice(P {P::Kind::MediaCapture, c.microphone, c.camera, false, c.origin}, c.language);
        EXPECT_EQ(choice.title, c.title);
        EXPECT_FALSE(choice.message.empty()) << c.title;
        EXPECT_EQ(choice.buttons, c.buttons) << c.title;
        // Return and Escape both choose the first button: not allowing.
        EXPECT_EQ(choice.cancelButton, 0u) << c.title;
        EXPECT_EQ(choice.buttons.at(permissionAllowButton), c.buttons.back()) << c.title;
    }
}

// The window's answers to the page's requests, through the web view as the engine makes them.
class PageDialogsTest : public testing::CoreFixture {
protected:
    PageDialogsTest() { settings.values["BaseURL"] = "http://127.0.0.1:8080"; }
    std::shared_ptr<MainWindow> controller = MainWindow::create(ports());
    testing::FakePage page {*desktop.webView};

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
        std::optional<std::size_t> button;
        std::string fieldText;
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
        EXPECT_EQ(dialogs.pageAlerts.back(), pageAlertFor(c.request, Language::German)) << c.name;
        EXPECT_TRUE(outcome->answers.empty()) << c.name << ": the page waits for the user";
        dialogs.endPageAlert(c.button, c.fieldText);
        EXPECT_EQ(outcome->answers, std::vector<ScriptDialogAnswer> {c.expected}) << c.name;
        EXPECT_FALSE(outcome->byDefault) << c.name;
    }
}

TEST_F(PageDialogsTest, APageThatAsksBeforeItIsLeftIsLeftWithoutAQuestion)
{
    const auto outcome = page.scriptDialog({K::BeforeLeaving, "", ""});
    EXPECT_FALSE(dialogs.pendingPageAlert) << "nothing is shown";
    EXPECT_TRUE(dialogs.pageAlerts.empty());
    EXPECT_EQ(outcome->answers, (std::vector<ScriptDialogAnswer> {{true, std::nullopt}})) << "confirmed is leaving";
}

TEST_F(PageDialogsTest, TheDialogsSpeakTheUsersLanguageWhenTheyAreShown)
{
    page.scriptDialog({K::Confirm, "Delete?", ""});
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
        std::exchange(dialogs.pendingFiles, nullptr)(c.chosen);
        EXPECT_EQ(outcome->answers, std::vector<Files> {c.expected}) << c.name;
    }
}

TEST_F(PageDialogsTest, PermissionsAreGrantedAskedForOrLeftToTheEngine)
{
    // The microphone alone, for the service's page: granted at once, nobody asked.
    const auto microphone = page.permission(media(true, false));
    EXPECT_EQ(microphone->answers, std::vector<bool> {true});
    EXPECT_TRUE(dialogs.choices.empty());

    // Anything else of microphone and camera: the user decides.
    struct Case {
        const char* name;
        PermissionRequest request;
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
    desktop.webView->commit("http://127.0.0.1:8080/test/dialog");
    std::vector<std::shared_ptr<testing::EngineOutcome<ScriptDialogAnswer>>> outcomes;
    for (int i = 0; i < 2; ++i) {
        outcomes.push_back(page.scriptDialog({K::Confirm, "Noch einmal?", ""}));
        ASSERT_TRUE(dialogs.pendingPageAlert) << i;
        scheduler.advance(std::chrono::milliseconds(300));
        dialogs.endPageAlert(0);
    }
    for (int i = 0; i < 5; ++i) outcomes.push_back(page.scriptDialog({K::Prompt, "Und?", "ja"}));
    EXPECT_FALSE(dialogs.pendingPageAlert) << "not shown";
    EXPECT_EQ(dialogs.pageAlerts.size(), 2u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const ScriptDialogAnswer expected = i < 2 ? ScriptDialogAnswer {true, std::nullopt} : ScriptDialogAnswer {};
        EXPECT_EQ(outcomes[i]->answers, std::vector<ScriptDialogAnswer> {expected}) << i;
    }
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
        desktop.webView->commit("http://127.0.0.1:8080/test/dialog");
        desktop.webView->loads.clear();
        desktop.webView->scripts.clear();
        const auto outcome = page.scriptDialog({K::Confirm, "Löschen?", ""});
        ASSERT_TRUE(dialogs.pendingPageAlert) << c.name;
        c.opening(*controller);
        EXPECT_FALSE(dialogs.pendingPageAlert) << c.name << ": closed";
        EXPECT_EQ(outcome->answers, (std::vector<ScriptDialogAnswer> {{false, std::nullopt}})) << c.name;
        EXPECT_EQ(desktop.webView->loads.size() + desktop.webView->scripts.size(), 1u) << c.name << ": goes ahead";
        EXPECT_EQ(desktop.webView->contentProcessEnds, 0) << c.name << ": the page gets its answer";
        // The page asks again at once, before it is left: not shown. Its script loops and would
        // hold the opening's load for ever, so the page's process ends and the opening is made
        // again.
        const auto again = page.scriptDialog({K::Confirm, "Löschen?", ""});
        EXPECT_FALSE(dialogs.pendingPageAlert) << c.name;
        EXPECT_EQ(again->answers, (std::vector<ScriptDialogAnswer> {{false, std::nullopt}})) << c.name;
        EXPECT_EQ(desktop.webView->contentProcessEnds, 0) << c.name << ": not within the engine's call";
        scheduler.runDue();
        EXPECT_EQ(desktop.webView->contentProcessEnds, 1) << c.name;
        EXPECT_EQ(desktop.webView->loads.size() + desktop.webView->scripts.size(), 2u) << c.name << ": made again";
        desktop.webView->contentProcessEnds = 0;
        scheduler.advance(std::chrono::seconds(10));
    }
    // A page that loops already ends before an opening, which then goes ahead once.
    desktop.webView->commit("http://127.0.0.1:8080/test/dialog");
    desktop.webView->loads.clear();
    for (int i = 0; i < 3; ++i) {
        page.scriptDialog({K::Alert, "Noch einmal", ""});
        if (dialogs.pendingPageAlert) dialogs.endPageAlert(0);
    }
    ASSERT_EQ(dialogs.pendingPageAlert, nullptr);
    controller->open("/inbox", "");
    scheduler.runDue();
    EXPECT_EQ(desktop.webView->contentProcessEnds, 1);
    EXPECT_EQ(desktop.webView->loads.size(), 1u);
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
    auto pendingAlert = std::exchange(dialogs.pendingPageAlert, nullptr);
    auto pendingFiles = std::exchange(dialogs.pendingFiles, nullptr);
    auto pendingChoice = std::exchange(dialogs.pendingChoice, nullptr);
    controller.reset();
    pendingAlert(PageAlertResponse {0, ""});
    pendingFiles(Files {{"/home/test/a.pdf"}});
    pendingChoice(permissionAllowButton);
    EXPECT_EQ(confirmation->answers, (std::vector<ScriptDialogAnswer> {{true, std::nullopt}}));
    EXPECT_EQ(files->answers, std::vector<Files> {Files {{"/home/test/a.pdf"}}});
    EXPECT_EQ(camera->answers, std::vector<bool> {true});

    // Gone unanswered together with the window.
    controller = MainWindow::create(ports());
    testing::FakePage again {*desktop.webView};
    const auto prompt = again.scriptDialog({K::Prompt, "Name?", "Angebot"});
    const auto moreFiles = again.fileChooser({});
    const auto microphone = again.permission(media(true, false, "http://localhost:8080/"));
    controller.reset();
    dialogs.pendingPageAlert = nullptr;
    dialogs.pendingFiles = nullptr;
    dialogs.pendingChoice = nullptr;
    EXPECT_EQ(prompt->answers, (std::vector<ScriptDialogAnswer> {{false, std::nullopt}}));
    EXPECT_TRUE(prompt->byDefault);
    EXPECT_EQ(moreFiles->answers, std::vector<Files> {std::nullopt});
    EXPECT_EQ(microphone->answers, std::vector<bool> {false});
    EXPECT_TRUE(microphone->byDefault);
}

} // namespace
} // namespace orvanta
