/*
 * Checks the updater that the user starts by hand: the dialog it composes for each outcome, and
 * the way from a menu entry through a fresh request to that dialog and on to the download page.
 * The dialog texts are tested as a plain function of check, running version and language; the rest
 * runs against the fakes. Since the launch sends a version check of its own, that one needs an
 * answer as well as the updater's. What the updater reads also replaces the offer shown in the
 * tray.
 */
#include "app/app_delegate.h"
#include "app/updater.h"
#include "config/config.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using Json = nlohmann::json;

// The dialog in words: title, message, the buttons with the cancelling one marked, and the page
// the first button opens.
std::string describe(const UpdaterDialog& dialog)
{
    std::string out = dialog.choice.title + " | " + dialog.choice.message + " |";
    // The cancelling button gets a star. A dialog with a single button shows it as [OK*], so there
    // the only button is also the one that Escape stands for.
    for (size_t i = 0; i < dialog.choice.buttons.size(); ++i) {
        out += " [" + dialog.choice.buttons[i] + (i == dialog.choice.cancelButton ? "*" : "") + "]";
    }
    // Dialogs without a download page end after the buttons, so an arrow in the text proves that
    // the first button has somewhere to go.
    if (dialog.downloadPage) out += " -> " + *dialog.downloadPage;
    return out;
}

// The running version is 1.9 throughout, and comparing the whole described text pins title,
// message, buttons and page at once.
TEST(UpdaterDialogTest, WhatTheDialogSaysForEachOutcomeInBothLanguages)
{
    using L = Language;
    struct Case {
        const char* name;
        VersionCheck check;
        Language language;
        std::string expected;
    };
    const VersionRecord newer {"1.10", "https://w.example/download/orvanta-1.10.tar.gz"};
    const Case cases[] = {
        {"newer", newer, L::German,
         "Orvanta 1.10 ist verfügbar | Du hast Version 1.9. Die Download-Seite sagt, wie du die neue Version "
         "installierst. | [Download-Seite öffnen] [Später*] -> https://w.example/download/orvanta-1.10.tar.gz"},
        {"newer", newer, L::English,
         "Orvanta 1.10 is available | You have version 1.9. The download page tells you how to install the new one. | "
         "[Open Download Page] [Later*] -> https://w.example/download/orvanta-1.10.tar.gz"},
        {"newer on plain http", VersionRecord {"2.0", "http://127.0.0.1:8080/download/o.tar.gz"}, L::English,
         "Orvanta 2.0 is available | You have version 1.9. The download page tells you how to install the new one. | "
         "[Open Download Page] [Later*] -> http://127.0.0.1:8080/download/o.tar.gz"},
        {"newer with a scheme in capitals", VersionRecord {"2.0", "HTTPS://w.example/d"}, L::English,
         "Orvanta 2.0 is available | You have version 1.9. The download page tells you how to install the new one. | "
         "[Open Download Page] [Later*] -> HTTPS://w.example/d"},
        {"newer, but a local file", VersionRecord {"2.0", "file:///usr/bin/xterm"}, L::German,
         "Orvanta 2.0 ist verfügbar | Du hast Version 1.9. Installiere die neue über deine Paketverwaltung. | [OK*]"},
        {"newer, but a script", VersionRecord {"2.0", "javascript:alert(1)"}, L::English,
         "Orvanta 2.0 is available | You have version 1.9. Install the new one with your package manager. | [OK*]"},
        {"newer, but mail", VersionRecord {"2.0", "mailto:updates@w.example"}, L::English,
         "Orvanta 2.0 is available | You have version 1.9. Install the new one with your package manager. | [OK*]"},
        {"the same", VersionRecord {"1.9", "https://w.example/d"}, L::German,
         "Orvanta ist aktuell | Version 1.9 ist die neueste. | [OK*]"},
        {"the same", VersionRecord {"1.9", "https://w.example/d"}, L::English,
         "Orvanta is up to date | Version 1.9 is the newest. | [OK*]"},
        {"older", VersionRecord {"1.8.12", "https://w.example/d"}, L::English,
         "Orvanta is up to date | Version 1.9 is the newest. | [OK*]"},
        {"no answer", VersionCheckFailure {VersionCheckFault::NoAnswer, HttpFailure {"Connection refused"}, 0},
         L::German,
         "Suche nach Updates fehlgeschlagen | Der Dienst war nicht erreichbar (Connection refused). Versuche es später "
         "noch einmal. | [OK*]"},
        {"no answer", VersionCheckFailure {VersionCheckFault::NoAnswer, HttpFailure {"Connection refused"}, 0},
         L::English,
         "Couldn\u2019t check for updates | The service couldn\u2019t be reached (Connection refused). Try again "
         "later. | [OK*]"},
        {"no answer and no reason", VersionCheckFailure {VersionCheckFault::NoAnswer, {}, 0}, L::English,
         "Couldn\u2019t check for updates | The service couldn\u2019t be reached. Try again later. | [OK*]"},
        {"no record", VersionCheckFailure {VersionCheckFault::NoRecord, {}, 404}, L::German,
         "Suche nach Updates fehlgeschlagen | Die Antwort des Dienstes (HTTP 404) enthielt keine Versionsangabe. "
         "Versuche es später noch einmal. | [OK*]"},
        {"no record", VersionCheckFailure {VersionCheckFault::NoRecord, {}, 404}, L::English,
         "Couldn\u2019t check for updates | The service\u2019s answer (HTTP 404) held no version record. Try again "
         "later. | [OK*]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(updaterDialog(c.check, "1.9", c.language)), c.expected)
            << c.name << (c.language == L::German ? " (German)" : " (English)");
    }
}

// The client reports its own failures as a kind and not as a finished text, so that the dialog can
// word them in either language. The text beside the kind is a detail such as the bad address and
// is appended where there is one. For a system failure that text is shown as it came.
TEST(UpdaterDialogTest, AFailureTheClientNamesIsWordedInTheDialogsLanguage)
{
    using L = Language;
    struct Case {
        const char* name;
        HttpFailure answer;
        Language language;
        std::string expected;
    };
    const Case cases[] = {
        {"a time-out", {{}, HttpFault::TimedOut}, L::German, "Der Dienst war nicht erreichbar (Zeitüberschreitung)."},
        {"a time-out",
         {{}, HttpFault::TimedOut},
         L::English,
         "The service couldn\u2019t be reached (Connection timed out)."},
        {"too many redirects",
         {{}, HttpFault::TooManyRedirects},
         L::German,
         "Der Dienst war nicht erreichbar (Zu viele Weiterleitungen)."},
        {"too many redirects",
         {{}, HttpFault::TooManyRedirects},
         L::English,
         "The service couldn\u2019t be reached (Too many redirects)."},
        {"an invalid redirect",
         {"http:///x", HttpFault::InvalidRedirect},
         L::German,
         "Der Dienst war nicht erreichbar (Ungültige Weiterleitung: http:///x)."},
        {"an invalid redirect",
         {"http:///x", HttpFault::InvalidRedirect},
         L::English,
         "The service couldn\u2019t be reached (Invalid redirect: http:///x)."},
        {"an answer over the limit",
         {{}, HttpFault::BodyTooLong},
         L::German,
         "Der Dienst war nicht erreichbar (Antwort länger als 65536 Bytes)."},
        {"an answer over the limit",
         {{}, HttpFault::BodyTooLong},
         L::English,
         "The service couldn\u2019t be reached (Answer longer than 65536 bytes)."},
        {"an address without a host",
         {"https:", HttpFault::NotHttpAddress},
         L::German,
         "Der Dienst war nicht erreichbar (Keine HTTP-Adresse mit Host: https:)."},
        {"an address without a host",
         {"https:", HttpFault::NotHttpAddress},
         L::English,
         "The service couldn\u2019t be reached (Not an HTTP address with a host: https:)."},
        {"the system's own",
         {"Verbindung verweigert", HttpFault::System},
         L::German,
         "Der Dienst war nicht erreichbar (Verbindung verweigert)."},
    };
    for (const auto& c : cases) {
        const auto dialog =
            updaterDialog(VersionCheckFailure {VersionCheckFault::NoAnswer, c.answer, 0}, "1.9", c.language);
        // Keeps the first sentence and drops the advice to try again: the cut falls after the
        // first full stop followed by a space, with the stop included. If there were none, npos +
        // 1 would wrap to 0 and the empty result would fail the comparison.
        EXPECT_EQ(dialog.choice.message.substr(0, dialog.choice.message.find(". ") + 1), c.expected)
            << c.name << (c.language == L::German ? " (German)" : " (English)");
    }
}

// The updater as the user reaches it: from the tray's update entry or the main menu.
class UpdaterTest : public testing::CoreFixture {
protected:
    // Leaves the launch's own version check waiting. A test that counts requests or answers the
    // updater has to reckon with this first one.
    void launch()
    {
        delegate = std::make_shared<AppDelegate>(appParts());
        launchUntilFirstLoadStarted(*delegate);
        scheduler.runDue();
    }
    static std::string recordOf(const std::string& version, const std::string& url = "/download/orvanta.tar.gz")
    {
        return Json {{"version", version}, {"url", url}}.dump();
    }
    // The dialog shown last. Call it only after a dialog has come up, since back() on an empty
    // list is undefined.
    const Choice& shown() const { return dialogs.choices.back(); }

    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(UpdaterTest, TheTraysEntryChecksAgainShowsTheNewerVersionAndItsButtonOpensTheDownloadPage)
{
    launch();
    // Answers the launch's check; without this offer the tray would have no update entry to
    // choose.
    updateHttp.answer(200, recordOf("99.0"));
    statusItem.userOpensMenu();
    statusItem.userChooses("Update auf 99.0 installieren \u2026");
    // Request one came from the launch, request two from the chosen entry. The offer already known
    // is not simply shown again.
    ASSERT_EQ(updateHttp.requests.size(), 2u) << "the updater reads the record anew";
    EXPECT_EQ(updateHttp.requests.back().url, "https://workspace.orvanta.example/download/mac.json");
    EXPECT_TRUE(dialogs.choices.empty()) << "the dialog waits for the answer";

    updateHttp.answer(200, recordOf("99.0"));
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(shown().title, "Orvanta 99.0 ist verfügbar");
    EXPECT_EQ(shown().buttons, (std::vector<std::string> {"Download-Seite öffnen", "Später"}));
    EXPECT_TRUE(launcher.opened.empty()) << "nothing opens before the user chooses";
    // Button 0 is the download button. The record held just a path, so the opened address shows
    // that it was resolved against the workspace host.
    dialogs.choose(0);
    EXPECT_EQ(launcher.opened,
              (std::vector<std::string> {"https://workspace.orvanta.example/download/orvanta.tar.gz"}));
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(UpdaterTest, LaterOrEscapeOpensNothing)
{
    launch();
    delegate->perform(MenuAction {MenuCommand::CheckUpdates, std::nullopt});
    // Two requests are out, the launch's and the updater's. Both get the same record, so it does
    // not matter which answer reaches which.
    updateHttp.answer(200, recordOf("99.0"));
    updateHttp.answer(200, recordOf("99.0"));
    // Escape comes to the core as the cancelling button.
    dialogs.choose(shown().cancelButton);
    EXPECT_TRUE(launcher.opened.empty());
}

// The first record offers a web address and the second, read by the updater, a local file. The
// dialog then has nothing but OK, while the offer takes over the new address.
TEST_F(UpdaterTest, AnAddressThatIsNotOnTheWebIsNeverOpened)
{
    const auto [offers, tray] = startOffersWithTray();
    // Answers the check sent at the start, so that the next answer belongs to checkUpdates.
    updateHttp.answer(200, recordOf("99.0"));
    offers->checkUpdates();
    updateHttp.answer(200, recordOf("99.0", "file:///usr/bin/xterm"));
    EXPECT_EQ(shown().buttons, (std::vector<std::string> {"OK"}));
    dialogs.choose(0);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_EQ(offers->offer(), (UpdateOffer {"99.0", "file:///usr/bin/xterm"}))
        << "the offer is only kept, never opened";
}

TEST_F(UpdaterTest, WhatTheUpdaterReadsAlsoDecidesTheTraysOffer)
{
    const auto [offers, tray] = startOffersWithTray();
    updateHttp.answer(200, recordOf("99.0"));
    // The failure step below proves something only if an offer exists beforehand.
    ASSERT_TRUE(offers->offer());

    // A failed check tells the user and leaves the offer.
    offers->checkUpdates();
    updateHttp.answer(404, "<html>Nicht gefunden</html>");
    EXPECT_EQ(shown().title, "Suche nach Updates fehlgeschlagen");
    EXPECT_TRUE(offers->offer());
    // Closes the dialog. While it is up another check would be ignored, and the next answer would
    // have no request to go to.
    dialogs.choose(0);

    // The running version: the dialog says so, and the tray offers nothing any more.
    offers->checkUpdates();
    // Uses the configured version, so the record is equal to the running one and therefore not
    // newer.
    updateHttp.answer(200, recordOf(Config::version()));
    EXPECT_EQ(shown().title, "Orvanta ist aktuell");
    EXPECT_FALSE(offers->offer());
    for (const auto& row : statusItem.rows) EXPECT_NE(row.action.command, MenuCommand::OpenUpdate) << row.title;
}

// Counts requests to show when the entry works. The launch sends one and the first choice the
// second; a choice while that request is out, or while its dialog is up, adds none. Once the
// dialog is dismissed, the next choice sends the third.
TEST_F(UpdaterTest, OneCheckAtATimeUntilItsDialogIsGone)
{
    launch();
    // Takes the launch's check out of the way with a version that is not newer, so the later
    // answer can only go to the updater.
    updateHttp.answer(200, recordOf("0.0.0"));
    delegate->perform(MenuAction {MenuCommand::CheckUpdates, std::nullopt});
    delegate->perform(MenuAction {MenuCommand::CheckUpdates, std::nullopt});
    EXPECT_EQ(updateHttp.requests.size(), 2u);
    // The updater sets its own limit of 20 seconds, unlike the check at launch, which leaves the
    // timeout at zero. Until this request ends, the entry does not react.
    EXPECT_EQ(updateHttp.requests.back().timeout, std::chrono::seconds(20))
        << "a server that trickles its answer cannot keep the entry dead";
    EXPECT_EQ(updateHttp.requests.back().bodyLimit, 64u * 1024u) << "two short texts";
    updateHttp.answer(HttpFailure {"Connection refused"});
    delegate->perform(MenuAction {MenuCommand::CheckUpdates, std::nullopt});
    EXPECT_EQ(updateHttp.requests.size(), 2u) << "its dialog is still up";
    EXPECT_EQ(dialogs.choices.size(), 1u);
    // Dismissing the dialog is what allows the next check; the failed answer alone did not.
    dialogs.choose(0);
    delegate->perform(MenuAction {MenuCommand::CheckUpdates, std::nullopt});
    EXPECT_EQ(updateHttp.requests.size(), 3u);
}

TEST_F(UpdaterTest, TheGermanDialogWordsTheClientsOwnFailureInGerman)
{
    launch();
    updateHttp.answer(200, recordOf("0.0.0"));
    delegate->perform(MenuAction {MenuCommand::CheckUpdates, std::nullopt});
    // The text is empty and only the kind is given, so the German words in the message below must
    // come from the dialog.
    updateHttp.answer(HttpFailure {{}, HttpFault::TooManyRedirects});
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(shown().title, "Suche nach Updates fehlgeschlagen");
    EXPECT_EQ(shown().message,
              "Der Dienst war nicht erreichbar (Zu viele Weiterleitungen). Versuche es später noch einmal.");
}

// Opening the page can fail after the dialog is already gone, so the failure is reported in an
// alert of its own.
TEST_F(UpdaterTest, ADownloadPageNoApplicationTakesIsReported)
{
    // Both fakes are set before launch. en_GB is enough to select the English texts, and with
    // https unhandled the download page cannot be opened.
    environment.languages = {"en_GB"};
    launcher.unhandledSchemes = {"https"};
    launch();
    delegate->perform(MenuAction {MenuCommand::CheckUpdates, std::nullopt});
    // One answer for the launch's check and one for the updater's, with the same record in both.
    updateHttp.answer(200, recordOf("99.0"));
    updateHttp.answer(200, recordOf("99.0"));
    EXPECT_EQ(shown().title, "Orvanta 99.0 is available");
    dialogs.choose(0);
    // Guards the two front() calls below, which need an alert to be there.
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts.front().first, "Couldn\u2019t open the download page");
    EXPECT_EQ(dialogs.alerts.front().second, "Operation not supported");
}

TEST_F(UpdaterTest, AnUpdaterGoneBeforeItsAnswerShowsNothing)
{
    // Builds the updater without a delegate, so that the test can let go of it while its request
    // is still out. The late answer then finds nobody to show a dialog.
    auto updater = Updater::create(UpdaterParts {config, updateHttp, dialogs, launcher});
    updater->checkForUpdates();
    updater.reset();
    updateHttp.answer(200, recordOf("99.0"));
    EXPECT_TRUE(dialogs.choices.empty());
}

} // namespace
} // namespace orvanta
