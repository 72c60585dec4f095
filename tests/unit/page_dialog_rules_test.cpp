/*
 * Table-driven GoogleTest checks for the rules that decide what a web page's dialogs, file
 * choosers and permission requests turn into. A script dialog request goes through pageAlertFor to
 * become a message, buttons and an optional input field, and the user's response goes through
 * scriptDialogAnswer to become what the page receives. A permission request first gets a decision,
 * and permissionChoice words the question for the user. DialogPace keeps state between calls, so
 * its test replays timed events in order on a fresh object per case. The describe overloads turn
 * results into words that are compared and printed on failure.
 */
#include "window/page_dialog_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using K = ScriptDialogKind;
using L = Language;

// The text is put in quotes so that an empty string and an absent one stay distinguishable: an
// empty answer reads false, "" while a missing one reads false, no text.
std::string describe(const ScriptDialogAnswer& answer)
{
    return std::string(answer.confirmed ? "true" : "false") + ", " +
        (answer.text ? "\"" + *answer.text + "\"" : std::string("no text"));
}

std::string describe(PermissionDecision decision)
{
    // There is no default label, so compilers that check enum switches can report an enumerator
    // added later without a wording here.
    switch (decision) {
    case PermissionDecision::Grant: return "grant";
    case PermissionDecision::AskUser: return "ask the user";
    case PermissionDecision::EngineDefault: return "engine's default";
    }
    // Reached only for a value outside the listed enumerators; it also keeps the function from
    // ending without a return value.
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
        // empty, so "no field" and "a field holding an empty string" are different expectations.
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
    // The case name is streamed into each expectation because the rows share the same source
    // lines; without it a failure would not say which row broke. EXPECT_EQ lets the remaining rows
    // run after a failure.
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

// Two limits apply together, one on user-perceived characters and one on bytes, and whichever is
// reached first decides the cut. A text exactly at the character limit is left alone, and one
// character more triggers the cut.
TEST(PageDialogRulesTest, ALongTextIsCutToWhatADialogShowsOnACharactersBoundary)
{
    // The marker is added on top of the limits, not counted within them: an overlong run of the
    // letter a keeps the full dialogTextCharacters letters and then gains this suffix.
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
             // The <= makes one character more than the limit, so exactly one marked letter has to
             // go. Counting code points instead of characters would cut this text at about half
             // the expected length.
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
             // Integer division gives the number of whole 18-byte families that fit in the byte
             // limit. The remainder stays unused, because filling it would split a family into
             // separate people.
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
             // The one byte taken off is the leading e; the rest of the byte limit is filled with
             // whole two-byte marks, so the cut never lands inside a UTF-8 sequence.
             for (std::size_t i = 0; i < (dialogTextBytes - 1) / acute.size(); ++i) t += acute;
             return t + ellipsis;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialogText(c.text), c.shown) << c.name;
        EXPECT_EQ(pageAlertFor({K::Alert, c.text, ""}, L::German).message, c.shown) << c.name;
        // The limit also covers the default text placed in the prompt's field. The kind has to be
        // Prompt here, since the other kinds yield no field and dereferencing an empty optional is
        // undefined.
        EXPECT_EQ(pageAlertFor({K::Prompt, "Name?", c.text}, L::German).field->text, c.shown) << c.name;
    }
    // Five megabytes of text, as a hostile page gives it, come to a dialog's worth.
    std::string huge;
    for (int i = 0; i < 2500000; ++i) huge += "W ";
    const std::string shown = dialogText(huge);
    // The text alternates W and space, so with an even character limit the last character kept is
    // a space. It is dropped before the suffix, which brings its own space, hence the limit minus
    // one.
    EXPECT_EQ(shown, huge.substr(0, dialogTextCharacters - 1) + ellipsis) << "no space before the ellipsis's own";
    const PageAlert confirm = pageAlertFor({K::Confirm, huge, ""}, L::German);
    EXPECT_EQ(confirm.message, shown);
}

// Dialogs form a run when each is asked for within 1000 ms of the previous one's end. Two in a run
// are shown and the third is refused, and after a refusal waiting does not help: only leaving the
// page resets it. After a dismissal even the next dialog is refused if it comes within that
// second.
TEST(PageDialogRulesTest, APageRaisingDialogsInALoopIsAnsweredWithoutShowingUntilItIsLeft)
{
    using std::chrono::milliseconds;
    // Each step: a dialog is asked for at `at` (ms) and, when shown, ends at `end`; or the page
    // is left, or an opening closes the dialog shown at `at`.
    enum class Step { Dialog, Left, Dismissed };
    struct Event {
        Step step;
        int at;
        // Zero means that no end is reported: the dialog is either expected to be refused or is
        // closed by a later Dismissed event.
        int end = 0;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<bool> shown; // per dialog asked for
    };
    // The gap runs from the end of one dialog to the request for the next. Ending at 100 and
    // asking at 1100 is a gap of 1000 and still counts as quick, while ending at 300 and asking at
    // 1301 is 1001 and starts a new run. In the quick loop the request at 5000 is refused although
    // 4600 ms have passed since the last one.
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
        // Times are offsets from a fixed point rather than clock readings, so the test neither
        // sleeps nor depends on the machine's speed.
        const TimePoint start {};
        std::vector<bool> shown;
        for (const auto& e : c.events) {
            const TimePoint at = start + milliseconds(e.at);
            switch (e.step) {
            case Step::Dialog:
                shown.push_back(pace.admit(at));
                // A refused dialog never appeared, so its end is not reported even if the table
                // gives one, as in the quick loop.
                if (shown.back() && e.end != 0) pace.ended(start + milliseconds(e.end));
                break;
            case Step::Left: pace.pageLeft(); break;
            case Step::Dismissed:
                // A dismissal also ends the dialog, so both calls get the same time, the end
                // first.
                pace.ended(at);
                pace.dismissed(at);
                break;
            }
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

// Button index 0 is OK and 1 is cancel; no index means the dialog was closed without a button.
// Only a confirmation ever reports true. A prompt signals OK by the presence of its text, so
// confirmed stays false, and text typed before cancelling is discarded.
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

// The request's two flags come back unchanged and in the same order, and the rows cover their four
// combinations. The two strings follow the language.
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

// Granting needs a media capture request for the microphone and nothing else, from a page whose
// parsed host equals the service host exactly; scheme, port and path play no part. Subdomains,
// other letter case and addresses without a usable host fall back to asking. Screen capture, an
// empty media request and other kinds are left to the engine, even when the microphone flag is
// set.
TEST(PageDialogRulesTest, OnlyTheMicrophoneAloneForTheServiceHostIsGrantedWithoutAsking)
{
    using P = PermissionRequest;
    // The display flag comes last so that it can default to false, although the request itself
    // holds it before the origin. Swapping the two in the initializer would not compile.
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
        // Only the presence of an explanation is required, so its wording can change without
        // touching this test.
        EXPECT_FALSE(choice.message.empty()) << c.title;
        EXPECT_EQ(choice.buttons, c.buttons) << c.title;
        // Return and Escape both choose the first button: not allowing.
        EXPECT_EQ(choice.cancelButton, 0u) << c.title;
        // Ties the constant to the button list: reordering the buttons without adjusting the index
        // would make a refusal count as consent. Using at() turns an index out of range into an
        // exception instead of undefined behaviour.
        EXPECT_EQ(choice.buttons.at(permissionAllowButton), c.buttons.back()) << c.title;
    }
}

} // namespace
} // namespace orvanta
