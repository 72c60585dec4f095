// A page's alerts, confirmations and text prompts, its requests for the microphone and the
// camera, its upload field and its question before leaving, in the running application: each
// dialog is answered as the user would, and the page reports to the stand-in what it got back.
#include "dialog_contents.h"
#include "needs_x11.h"
#include "running_app_fixture.h"

#include <algorithm>
#include <fstream>

namespace e2e {
namespace {

class PageDialogsKeysTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        ORVANTA_NEEDS_KEYS("a page asks only on the user's click or keys, and its dialogs are answered with keys");
    }
    // The virtual display has no microphone or camera; the engine's stand-ins take their place.
    bool startApp(std::map<std::string, std::string> environment = {})
    {
        environment["ORVANTA_MOCK_CAPTURE_DEVICES"] = "1";
        return app.start({.environment = environment});
    }
    // Opens a test page and clicks it, which makes its request; returns the stand-in's records
    // from before, for the page's answer to be looked for after them.
    size_t openAndClick(const std::string& path)
    {
        const size_t before = standIn.recordCount();
        EXPECT_TRUE(app.openAndClick(path)) << path;
        return before;
    }
    // The page's dialog, which has no title of its own: the window standing over the main window.
    std::optional<unsigned long> waitForPageDialog()
    {
        std::optional<unsigned long> found;
        waitUntil([&] { return (found = app.dialogOverWindow()).has_value(); });
        return found;
    }
    bool pageDialogGone()
    {
        return waitUntil([&] { return !app.dialogOverWindow(); });
    }
    std::optional<DialogContents> waitForDialogShowing(const std::string& text)
    {
        std::optional<DialogContents> found;
        waitUntil([&] { return (found = dialogShowing(app.pid(), text)).has_value(); });
        return found;
    }
    // Waits for the page's report of what it got: `value` as JSON.
    bool pageGot(const std::string& kind, const std::string& value, size_t first)
    {
        return standIn.waitForNote("answer", kind + "=" + value, first).has_value();
    }
};

TEST_F(PageDialogsKeysTest, AConfirmationGivesThePageTrueForOkAndFalseOtherwise)
{
    ASSERT_TRUE(startApp()) << app.output();
    struct Case {
        std::vector<std::string> keys;
        std::string expected;
    };
    const Case cases[] = {
        {{"Return"}, "true"}, {{"Escape"}, "false"}, {{"shift+Tab", "space"}, "false"}, // the cancel button itself
    };
    for (const auto& c : cases) {
        const size_t before = openAndClick("/test/dialog?kind=confirm&text=Wirklich%20l%C3%B6schen%3F");
        const auto dialog = waitForPageDialog();
        ASSERT_TRUE(dialog) << "no dialog for " << c.expected;
        const auto contents = waitForDialogShowing("Wirklich löschen?");
        ASSERT_TRUE(contents) << "the page's text";
        EXPECT_EQ(contents->title, "") << "no title of its own";
        EXPECT_EQ(contents->buttons, (std::vector<std::string> {"Abbrechen", "OK"})) << "the default on the right";
        EXPECT_TRUE(contents->fields.empty());
        focusWindow(*dialog);
        for (const auto& key : c.keys) pressKey(key);
        EXPECT_TRUE(pageGot("confirm", c.expected, before)) << c.keys.front();
        EXPECT_TRUE(pageDialogGone());
    }
}

TEST_F(PageDialogsKeysTest, APromptGivesThePageTheTextOrNullWhenCancelled)
{
    ASSERT_TRUE(startApp()) << app.output();
    struct Case {
        const char* name;
        std::string query;
        std::string shown; // what the field holds when the dialog comes
        std::vector<std::string> typing; // keys, or text after "type:"
        std::string expected;
    };
    const Case cases[] = {
        {"text typed", "&default=Angebot", "Angebot", {"ctrl+a", "type:Rechnung 7", "Return"}, "\"Rechnung 7\""},
        {"the field emptied", "&default=Angebot", "Angebot", {"ctrl+a", "BackSpace", "Return"}, "\"\""},
        {"cancelled with text", "&default=Angebot", "Angebot", {"Escape"}, "null"},
        {"no default text", "", "", {"type:Anna", "Return"}, "\"Anna\""},
    };
    for (const auto& c : cases) {
        const size_t before = openAndClick("/test/dialog?kind=prompt&text=Wie%20hei%C3%9Ft%20der%20Beleg%3F" + c.query);
        const auto dialog = waitForPageDialog();
        ASSERT_TRUE(dialog) << c.name;
        const auto contents = waitForDialogShowing("Wie heißt der Beleg?");
        ASSERT_TRUE(contents) << c.name;
        EXPECT_EQ(contents->buttons, (std::vector<std::string> {"Abbrechen", "OK"})) << c.name;
        ASSERT_EQ(contents->fields.size(), 1u) << c.name;
        EXPECT_EQ(contents->fields[0].text, c.shown) << c.name;
        EXPECT_EQ(contents->fields[0].width, 280) << c.name;
        EXPECT_EQ(contents->fields[0].height, 24) << c.name;
        focusWindow(*dialog);
        for (const auto& step : c.typing) {
            if (step.starts_with("type:")) {
                typeText(step.substr(5));
            } else {
                pressKey(step);
            }
        }
        EXPECT_TRUE(pageGot("prompt", c.expected, before)) << c.name;
        EXPECT_TRUE(pageDialogGone()) << c.name;
    }
}

TEST_F(PageDialogsKeysTest, AnAlertShowsThePagesTextAndCloses)
{
    ASSERT_TRUE(startApp()) << app.output();
    const size_t before = openAndClick("/test/dialog?kind=alert&text=Beleg%20gespeichert.");
    const auto dialog = waitForPageDialog();
    ASSERT_TRUE(dialog);
    const auto contents = waitForDialogShowing("Beleg gespeichert.");
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->buttons, std::vector<std::string> {"OK"});
    // The page waits while the alert is up.
    EXPECT_TRUE(standIn.notes("answer").empty());
    focusWindow(*dialog);
    pressKey("Return");
    EXPECT_TRUE(pageGot("alert", "\"closed\"", before));
    EXPECT_TRUE(pageDialogGone());
}

TEST_F(PageDialogsKeysTest, AnAlertOfFiveMegabytesComesUpCutAndIsAnswered)
{
    ASSERT_TRUE(startApp()) << app.output();
    // The page makes the text itself: 2,500,000 times "W ".
    const size_t before = openAndClick("/test/dialog?kind=alert&text=W%20&repeat=2500000");
    const auto dialog = waitForPageDialog();
    ASSERT_TRUE(dialog) << app.output();
    std::string shown;
    for (int i = 0; i < 1499; ++i) shown += "W ";
    shown += "W \u2026";
    ASSERT_TRUE(waitForDialogShowing(shown)) << "the text's start, ended with the ellipsis";
    focusWindow(*dialog);
    pressKey("Return");
    EXPECT_TRUE(pageGot("alert", "\"closed\"", before));
    EXPECT_TRUE(pageDialogGone());
    // The window still answers: an opening goes through.
    const size_t after = standIn.recordCount();
    ASSERT_TRUE(app.open("/inbox"));
    EXPECT_TRUE(standIn.waitForNote("loaded", "/inbox", after));
}

TEST_F(PageDialogsKeysTest, APageLoopingItsAlertsLetsAnOpeningThroughAndStopsShowingThem)
{
    ASSERT_TRUE(startApp()) << app.output();
    openAndClick("/test/dialog?kind=alert&text=Noch%20einmal&loop=1");
    // Return brings the next one, until the page shows it loops.
    auto dialog = waitForPageDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitForDialogShowing("Noch einmal 1"));
    focusWindow(*dialog);
    pressKey("Return");
    ASSERT_TRUE(waitForDialogShowing("Noch einmal 2")) << "the second is shown";
    // A notification's click while the second is up: it is closed, and the opening reaches the
    // service although the page goes on raising alerts.
    const size_t before = standIn.recordCount();
    ASSERT_TRUE(app.open("/inbox", "Posteingang"));
    EXPECT_TRUE(standIn.waitForNote("loaded", "/inbox", before)) << app.output();
    EXPECT_TRUE(pageDialogGone());
    EXPECT_NE(app.output().find("Die Seite öffnet Dialog um Dialog"), std::string::npos) << app.output();
    // The next page's dialogs are shown again.
    const size_t next = openAndClick("/test/dialog?kind=confirm&text=Wieder%20da%3F");
    dialog = waitForPageDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitForDialogShowing("Wieder da?"));
    focusWindow(*dialog);
    pressKey("Return");
    EXPECT_TRUE(pageGot("confirm", "true", next));
}

TEST_F(PageDialogsKeysTest, TheButtonsSpeakEnglishToAnEnglishReader)
{
    ASSERT_TRUE(startApp({{"LANGUAGE", "en_US"}})) << app.output();
    const size_t before = openAndClick("/test/dialog?kind=confirm&text=Delete%20it%3F");
    const auto dialog = waitForPageDialog();
    ASSERT_TRUE(dialog);
    const auto contents = waitForDialogShowing("Delete it?");
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->buttons, (std::vector<std::string> {"Cancel", "OK"}));
    focusWindow(*dialog);
    pressKey("Return");
    EXPECT_TRUE(pageGot("confirm", "true", before));
}

TEST_F(PageDialogsKeysTest, TheServicesPageGetsTheMicrophoneWithoutAskingAndTheUserDecidesAboutTheCamera)
{
    ASSERT_TRUE(startApp()) << app.output();
    // The page would still wait for its answer if anyone were asked.
    size_t before = openAndClick("/test/media?want=audio");
    EXPECT_TRUE(pageGot("media", "\"granted\"", before));
    EXPECT_FALSE(app.dialogOverWindow()) << "no dialog";

    const std::string question = "Darf \u201e127.0.0.1\u201c die Kamera verwenden?";
    // Return chooses not to allow.
    before = openAndClick("/test/media?want=video");
    auto dialog = app.waitForWindowTitled(question);
    ASSERT_TRUE(dialog) << "the camera is the user's decision";
    const auto contents = waitForDialogShowing(question);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->buttons, (std::vector<std::string> {"Erlauben", "Nicht erlauben"}));
    focusWindow(*dialog);
    pressKey("Return");
    EXPECT_TRUE(pageGot("media", "\"NotAllowedError\"", before));
    EXPECT_TRUE(waitUntil([&] { return !app.windowTitled(question); }));

    // Allowed by the user.
    before = openAndClick("/test/media?want=video");
    ASSERT_TRUE(app.waitForWindowTitled(question));
    ASSERT_TRUE(waitUntil([&] { return pressDialogButton(app.pid(), question, "Erlauben"); }));
    EXPECT_TRUE(pageGot("media", "\"granted\"", before));
}

TEST_F(PageDialogsKeysTest, TheChosenFileReachesThePagesUploadField)
{
    ASSERT_TRUE(startApp()) << app.output();
    const fs::path file = profile.root() / "Beleg 7.txt";
    std::ofstream(file) << "Betrag 120";
    const size_t before = openAndClick("/test/upload");
    const auto chooser = app.waitForWindowTitled("Öffnen");
    ASSERT_TRUE(chooser) << "no chooser";
    focusWindow(*chooser);
    // The chooser's line for a file's name comes with Control-L; the name goes in once it is there,
    // in one step: typed key by key, it races with the chooser's completion.
    pressKey("ctrl+l");
    ASSERT_TRUE(waitUntil([&] { return fillDialogField(app.pid(), "Öffnen", file.string()); }))
        << "no line for the name";
    ASSERT_TRUE(waitUntil([&] { return dialogFieldHolds(app.pid(), "Öffnen", file.string()); }))
        << "the name was not taken";
    // The chooser takes the name once it has looked the file up.
    ASSERT_TRUE(waitUntil([&] {
        const auto contents = dialogShowing(app.pid(), "Öffnen");
        return contents && std::count(contents->buttons.begin(), contents->buttons.end(), "Öffnen") == 1 &&
            std::count(contents->inactiveButtons.begin(), contents->inactiveButtons.end(), "Öffnen") == 0;
    })) << "the chooser does not take the file";
    pressKey("Return");
    EXPECT_TRUE(pageGot("upload", "[\"Beleg 7.txt:Betrag 120\"]", before)) << app.output();
    EXPECT_TRUE(waitUntil([&] { return !app.windowTitled("Öffnen"); }));
}

TEST_F(PageDialogsKeysTest, APageThatAsksBeforeItIsLeftIsLeftWithoutAsking)
{
    ASSERT_TRUE(startApp()) << app.output();
    const size_t before = openAndClick("/test/unload");
    ASSERT_TRUE(pageGot("unload", "\"armed\"", before));
    const size_t leaving = standIn.recordCount();
    ASSERT_TRUE(app.open("/inbox"));
    EXPECT_TRUE(standIn.waitForNote("loaded", "/inbox", leaving)) << "the next page came";
    EXPECT_FALSE(app.dialogOverWindow()) << "nobody was asked";
}

} // namespace
} // namespace e2e
