/*
 * Covers what happens when a web page asks for a script dialog, a file chooser or a permission.
 * The first group of tests calls the pure rules, which turn a request into the dialog to show and
 * the user's response into the page's answer. The second group sends the same requests through a
 * fake page into a real MainWindow, whose dialogs are recorded by a fake. There a request leaves a
 * pending callback in dialogs, the test ends it as a user would, and the outcome object collects
 * what the page was told. Answers are kept in a list, so a missing or repeated answer fails as
 * well as a wrong one.
 */
#include "fakes/core_fixture.h"
#include "fakes/fake_page.h"
#include "window/main_window.h"
#include "window/page_dialog_rules.h"

namespace orvanta {
namespace {

using Files = std::optional<std::vector<std::filesystem::path>>;
using K = ScriptDialogKind;
using L = Language;

// Text is quoted so that an empty entry, printed as "", differs from no text at all. For a prompt
// that is the difference between OK and cancel.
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
    // Reached only by a value outside the three cases; the switch has no default, which lets a
    // compiler warn when a decision is added.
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
        // Empty for alerts and confirmations. A prompt has a field even when its default text is
        // empty, so the last row expects a field holding "" and not nullopt.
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
    // The markup, the %s and the line break must all survive, so the message may be neither
    // parsed, used as a format nor cut at the first line.
    EXPECT_EQ(pageAlertFor({K::Confirm, odd, ""}, L::German).message, odd);
}

// Button 0 is OK and button 1 is cancel, while nullopt means that the dialog ended without a
// button. A prompt reports success through its text, not through confirmed, which stays false even
// after OK. Text typed before a cancel is dropped: {1, "Rechnung 7"} gives "false, no text".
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
    // The two request flags pass through unchanged and independently as the last two values of the
    // choice. The language alone decides the two labels, so all four flag combinations are enough
    // here.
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
    // The display flag comes last with a default because just two rows need it; the origin is
    // taken by value and moved into the request.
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
    // Both sides are turned into words so that a failure prints the decision by name.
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
    // The camera is named before the microphone when both are wanted, and the port is left out of
    // the host shown. An origin without a host, such as about:blank, gives "this page" instead of
    // empty quotes. The quote marks differ by language: German opens with U+201E and closes with
    // U+201C, the mark that opens the English quote.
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
        // The wording of the message is left open; it only has to be there.
        EXPECT_FALSE(choice.message.empty()) << c.title;
        EXPECT_EQ(choice.buttons, c.buttons) << c.title;
        // Return and Escape both choose the first button: not allowing.
        EXPECT_EQ(choice.cancelButton, 0u) << c.title;
        // Ties the constant to the order of the labels: the allowing button is the last of the
        // two. If the labels were swapped without it, a click on not allowing would grant the
        // request.
        EXPECT_EQ(choice.buttons.at(permissionAllowButton), c.buttons.back()) << c.title;
    }
}

// The window's answers to the page's requests, through the web view as the engine makes them.
class PageDialogsTest : public testing::CoreFixture {
protected:
    PageDialogsTest() { settings.values["BaseURL"] = "http://127.0.0.1:8080"; }
    std::shared_ptr<MainWindow> controller = MainWindow::create(ports());
    // Declared after controller because it dereferences desktop.webView, which has to wait until
    // the window has been created. Members are destroyed in reverse, so the fake page goes before
    // the window.
    testing::FakePage page {*desktop.webView};

    // With the default origin the request comes from the configured service host; passing another
    // origin makes it a foreign page.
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
    // Each row names the button pressed, with nullopt for Escape, and what the field held at that
    // moment. An emptied field after OK must reach the page as "", not fall back to the default
    // "Angebot".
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
        const auto outcome = page.scriptDialog(c.request);
        // An assertion that stops the test, since ending a dialog that was never shown would make
        // the checks below meaningless.
        ASSERT_TRUE(dialogs.pendingPageAlert) << c.name << ": shown";
        EXPECT_EQ(dialogs.pageAlerts.back(), pageAlertFor(c.request, Language::German)) << c.name;
        EXPECT_TRUE(outcome->answers.empty()) << c.name << ": the page waits for the user";
        dialogs.endPageAlert(c.button, c.fieldText);
        // Comparing with a list of one proves that the page was answered exactly once. The
        // byDefault check then shows that the answer came from the dialog and not from the
        // fallback for an abandoned request.
        EXPECT_EQ(outcome->answers, std::vector<ScriptDialogAnswer> {c.expected}) << c.name;
        EXPECT_FALSE(outcome->byDefault) << c.name;
    }
}

TEST_F(PageDialogsTest, APageThatAsksBeforeItIsLeftIsLeftWithoutAQuestion)
{
    // The answer is there as soon as the call returns, with no dialog to end first.
    const auto outcome = page.scriptDialog({K::BeforeLeaving, "", ""});
    EXPECT_FALSE(dialogs.pendingPageAlert) << "nothing is shown";
    EXPECT_TRUE(dialogs.pageAlerts.empty());
    EXPECT_EQ(outcome->answers, (std::vector<ScriptDialogAnswer> {{true, std::nullopt}})) << "confirmed is leaving";
}

TEST_F(PageDialogsTest, TheDialogsSpeakTheUsersLanguageWhenTheyAreShown)
{
    page.scriptDialog({K::Confirm, "Delete?", ""});
    // Changed between two requests to the same window: the first dialog has German buttons and the
    // second English ones. A language remembered when the window was created would fail here.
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
    // Cancelling and confirming an empty selection both give the page nullopt, so it never
    // receives an empty list of files.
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
        // Taking the callback out before calling it leaves pendingFiles empty, so the next round's
        // assertion can't pass on a callback left over from this one.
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
        // The page has to wait while the question is open; an early answer would make the user's
        // choice pointless.
        EXPECT_TRUE(outcome->answers.empty()) << c.name;
        dialogs.choose(c.button);
        EXPECT_EQ(outcome->answers, std::vector<bool> {c.granted}) << c.name;
    }

    // Every other kind of request keeps the engine's own answer.
    const size_t asked = dialogs.choices.size();
    // Leaving it to the engine is reported through leftToEngine, and no answer of the window's own
    // may come with it.
    const auto other = page.permission({PermissionRequest::Kind::Other, false, false, false, "http://127.0.0.1:8080/"});
    EXPECT_TRUE(other->leftToEngine);
    EXPECT_TRUE(other->answers.empty());
    EXPECT_EQ(dialogs.choices.size(), asked);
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
    // The callbacks are moved out so that they outlive the window and can be called after it is
    // gone. They must therefore not rely on the window still existing.
    auto pendingAlert = std::exchange(dialogs.pendingPageAlert, nullptr);
    auto pendingFiles = std::exchange(dialogs.pendingFiles, nullptr);
    auto pendingChoice = std::exchange(dialogs.pendingChoice, nullptr);
    controller.reset();
    pendingAlert(PageAlertResponse {0, ""});
    pendingFiles(Files {{"/home/test/a.pdf"}});
    pendingChoice(permissionAllowButton);
    // The late answers are the user's real ones: OK confirms, the chosen file arrives and the
    // camera is allowed. Losing the window must not turn them into cancel answers.
    EXPECT_EQ(confirmation->answers, (std::vector<ScriptDialogAnswer> {{true, std::nullopt}}));
    EXPECT_EQ(files->answers, std::vector<Files> {Files {{"/home/test/a.pdf"}}});
    EXPECT_EQ(camera->answers, std::vector<bool> {true});

    // Gone unanswered together with the window.
    controller = MainWindow::create(ports());
    // The new window needs a fake page of its own, bound to the web view current after its
    // creation.
    testing::FakePage again {*desktop.webView};
    const auto prompt = again.scriptDialog({K::Prompt, "Name?", "Angebot"});
    const auto moreFiles = again.fileChooser({});
    // A foreign host is used on purpose: for the service's own page the microphone would be
    // granted at once and nothing would be left pending.
    const auto microphone = again.permission(media(true, false, "http://localhost:8080/"));
    controller.reset();
    // Dropping the callbacks uncalled stands for dialogs that vanish without a choice. Destroying
    // the last copy has to be enough to answer the page, or it would wait for ever.
    dialogs.pendingPageAlert = nullptr;
    dialogs.pendingFiles = nullptr;
    dialogs.pendingChoice = nullptr;
    EXPECT_EQ(prompt->answers, (std::vector<ScriptDialogAnswer> {{false, std::nullopt}}));
    // Marks the answer as the fallback for a request nobody answered, in contrast to a cancel
    // chosen by the user, which leaves byDefault false.
    EXPECT_TRUE(prompt->byDefault);
    EXPECT_EQ(moreFiles->answers, std::vector<Files> {std::nullopt});
    EXPECT_EQ(microphone->answers, std::vector<bool> {false});
    EXPECT_TRUE(microphone->byDefault);
}

} // namespace
} // namespace orvanta
