/*
 * Compares fixed and assembled texts from AppTexts, WindowTexts and BridgeTexts with literal
 * German and English words. All tests but the last build a table of TextCase rows and hand it to
 * expectBothLanguagesAsBefore, which reads each language through BilingualString::in. Fixed texts
 * pass through owned first, while texts with a value put in come straight from a function call.
 * The tests share no state, so their order does not matter.
 */
#include "app/texts.h"
#include "bridges/texts.h"
#include "window/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every two-language text of the core, with the German and English words the product shows and
// the other tests rely on. Each expectation is written out here rather than taken from the texts
// themselves, so that a text that moves or changes by a byte shows.
namespace orvanta {
namespace {

// One row of a table, filled in by position: name, text, German, English. The last two have the
// same type, so swapping them compiles and only shows as a failed comparison.
struct TextCase {
    // Printed when a check fails. All rows go through the same loop, so without it a failure would
    // not say which text is meant.
    const char* name;
    // Held by value, so a row can take the temporary that a call such as installUpdate or opening
    // returns.
    BilingualString text;
    std::string german;
    std::string english;
};

// Turns a fixed text into the type the assembled ones already have, so that both fit the same
// column. The conversions are spelled out because a string_view, for one, does not turn into a
// std::string implicitly.
BilingualString owned(Bilingual text)
{
    return {std::string(text.german), std::string(text.english)};
}

// Uses EXPECT throughout, so a mismatch does not end the loop and one run reports every row that
// differs.
void expectBothLanguagesAsBefore(const std::vector<TextCase>& cases)
{
    for (const auto& c : cases) {
        // Looks at the fields before any comparison. A row whose text and literal were both empty
        // would pass the two comparisons below but fails here, so a text that is meant to be empty
        // cannot be a row of these tables.
        EXPECT_FALSE(c.text.german.empty()) << c.name;
        EXPECT_FALSE(c.text.english.empty()) << c.name;
        // Goes through in() and not through the field, which also covers the choice of language.
        // If in() gave the German half for English, "Inbox" would come out as "Posteingang" and
        // fail; a row such as "OK", equal in both languages, would not notice.
        EXPECT_EQ(c.text.in(Language::German), c.german) << c.name;
        EXPECT_EQ(c.text.in(Language::English), c.english) << c.name;
    }
}

// The using directive decides which texts are checked, as some names exist in several namespaces.
// The settings entry here ends in an ellipsis, while the one in Sections does not.
TEST(TextsTest, TheMainMenuBarsTexts)
{
    using namespace AppTexts::MenuBar;
    // The ellipsis is the single character U+2026 after an ordinary space. Three full stops, or an
    // ellipsis set directly against the word, would fail the row.
    expectBothLanguagesAsBefore({
        {"application menu", owned(applicationMenu), "Orvanta", "Orvanta"},
        {"about", owned(about), "Über Orvanta", "About Orvanta"},
        {"check for updates", owned(checkForUpdates), "Nach Updates suchen \u2026", "Check for Updates \u2026"},
        {"settings", owned(settings), "Einstellungen \u2026", "Settings \u2026"},
        {"hide", owned(hide), "Orvanta ausblenden", "Hide Orvanta"},
        {"hide others", owned(hideOthers), "Andere ausblenden", "Hide Others"},
        {"show all", owned(showAll), "Alle einblenden", "Show All"},
        {"quit", owned(quit), "Orvanta beenden", "Quit Orvanta"},
        {"edit menu", owned(editMenu), "Bearbeiten", "Edit"},
        {"undo", owned(undo), "Widerrufen", "Undo"},
        {"redo", owned(redo), "Wiederholen", "Redo"},
        {"cut", owned(cut), "Ausschneiden", "Cut"},
        {"copy", owned(copy), "Kopieren", "Copy"},
        {"paste", owned(paste), "Einsetzen", "Paste"},
        {"select all", owned(selectAll), "Alles auswählen", "Select All"},
        {"go menu", owned(goMenu), "Gehe zu", "Go"},
        {"give an instruction", owned(giveInstruction), "Anweisung geben \u2026", "Give an instruction \u2026"},
        {"front office", owned(vorzimmer), "Vorzimmer", "Front office"},
        {"inbox", owned(inbox), "Posteingang", "Inbox"},
        {"calendar", owned(calendar), "Termine", "Calendar"},
        {"contacts", owned(contacts), "Kontakte", "Contacts"},
        {"network", owned(network), "Netzwerk", "Network"},
        {"back", owned(back), "Zurück", "Back"},
        {"forward", owned(forward), "Vorwärts", "Forward"},
        {"view menu", owned(viewMenu), "Darstellung", "View"},
        {"reload", owned(reload), "Neu laden", "Reload"},
        {"zoom in", owned(zoomIn), "Vergrößern", "Zoom In"},
        {"zoom out", owned(zoomOut), "Verkleinern", "Zoom Out"},
        {"actual size", owned(actualSize), "Originalgröße", "Actual Size"},
        {"full screen", owned(fullScreen), "Vollbild", "Enter Full Screen"},
        {"window menu", owned(windowMenu), "Fenster", "Window"},
        {"minimize", owned(minimize), "Im Dock ablegen", "Minimize"},
        {"zoom", owned(zoom), "Zoomen", "Zoom"},
        {"close window", owned(closeWindow), "Fenster schließen", "Close Window"},
        {"the main window in the list", owned(mainWindow), "Orvanta", "Orvanta"},
    });
}

// Opens Sections alone. With MenuBar opened in the same scope, a name like settings, which stands
// for a different text in each, would be ambiguous and not compile.
TEST(TextsTest, TheSectionsTitles)
{
    using namespace AppTexts::Sections;
    // Words that also occur in the menu bar table have literals of their own here. Renaming a
    // section therefore means changing both namespaces and both tables, since neither test
    // compares the menu entry with the title.
    expectBothLanguagesAsBefore({
        {"front office", owned(vorzimmer), "Vorzimmer", "Front office"},
        {"inbox", owned(inbox), "Posteingang", "Inbox"},
        {"calendar", owned(calendar), "Termine", "Calendar"},
        {"settings", owned(settings), "Einstellungen", "Settings"},
        {"contacts", owned(contacts), "Kontakte", "Contacts"},
        {"network", owned(network), "Netzwerk", "Network"},
        {"invoices", owned(invoices), "Rechnungen", "Invoices"},
    });
}

// A using directive for AppTexts does not open the namespaces nested in it, so quit and
// giveInstruction are looked up in AppTexts itself and not in MenuBar, even though the words are
// the same.
TEST(TextsTest, TheApplicationShellsTexts)
{
    using namespace AppTexts;
    // The leading space in casesWaiting is part of the text: it follows a number, so 3 in front
    // gives "3 items waiting", while oneCaseWaiting carries its own 1. installUpdate cannot be
    // such a tail, because the version stands in the middle of the German sentence, and so it
    // takes the version as an argument.
    expectBothLanguagesAsBefore({
        {"hot key", owned(hotKeyDescription), "Anweisung geben", "Give an instruction"},
        {"not signed in", owned(notSignedIn), "Nicht angemeldet", "Not signed in"},
        {"front office clear", owned(frontOfficeClear), "Vorzimmer ist leer", "Front office is clear"},
        {"one case waiting", owned(oneCaseWaiting), "1 Vorgang wartet", "1 item waiting"},
        {"cases waiting", owned(casesWaiting), " Vorgänge warten", " items waiting"},
        {"open window", owned(openWindow), "Orvanta öffnen", "Open Orvanta"},
        {"give an instruction", owned(giveInstruction), "Anweisung geben \u2026", "Give an instruction \u2026"},
        {"open at login", owned(openAtLogin), "Beim Anmelden starten", "Open at login"},
        {"notify", owned(notifyNewCases), "Mitteilungen bei neuen Vorgängen", "Notify about new items"},
        {"ask where to save", owned(askWhereToSave), "Bei Downloads nach Speicherort fragen",
         "Ask where to save downloads"},
        {"quit", owned(quit), "Orvanta beenden", "Quit Orvanta"},
        {"install update", installUpdate("2.4.1"), "Update auf 2.4.1 installieren \u2026",
         "Install update 2.4.1 \u2026"},
        {"download folder", downloadFolder("Downloads"), "Download-Ordner: Downloads \u2026",
         "Download folder: Downloads \u2026"},
        {"login item failed", owned(loginItemFailed), "Autostart ließ sich nicht ändern",
         "Couldn\u2019t change open at login"},
        {"choose folder accept", owned(chooseFolderAccept), "Auswählen", "Choose"},
        {"choose folder message", owned(chooseFolderMessage),
         "In diesen Ordner speichere ich Anhänge (und schlage ihn im Sichern-Dialog vor).",
         "I\u2019ll save attachments here (and suggest it in the save dialog)."},
    });
}

// Two versions are in play here: the title is given the new one, 2.0, and the messages the one
// that is running, 1.9. Each function takes a single string, so the compiler would not notice if a
// caller passed the other version.
TEST(TextsTest, TheUpdatersTexts)
{
    using namespace AppTexts;
    // serviceUnreachable has two forms. A reason goes into parentheses unchanged and untranslated,
    // which is why a German word stands in the English sentence; an empty reason drops the
    // parentheses together with the space before them. noVersionRecord takes the status as a
    // number and names it in both languages.
    expectBothLanguagesAsBefore({
        {"newer version title", newerVersionTitle("2.0"), "Orvanta 2.0 ist verfügbar", "Orvanta 2.0 is available"},
        {"newer version message", newerVersionMessage("1.9"),
         "Du hast Version 1.9. Die Download-Seite sagt, wie du die neue Version installierst.",
         "You have version 1.9. The download page tells you how to install the new one."},
        {"newer version without a page", newerVersionWithoutPageMessage("1.9"),
         "Du hast Version 1.9. Installiere die neue über deine Paketverwaltung.",
         "You have version 1.9. Install the new one with your package manager."},
        {"open download page", owned(openDownloadPage), "Download-Seite öffnen", "Open Download Page"},
        {"later", owned(later), "Später", "Later"},
        {"up to date", owned(upToDate), "Orvanta ist aktuell", "Orvanta is up to date"},
        {"up to date message", upToDateMessage("1.9"), "Version 1.9 ist die neueste.", "Version 1.9 is the newest."},
        {"check failed", owned(updateCheckFailed), "Suche nach Updates fehlgeschlagen",
         "Couldn\u2019t check for updates"},
        {"unreachable with a reason", serviceUnreachable("Zeitüberschreitung"),
         "Der Dienst war nicht erreichbar (Zeitüberschreitung). Versuche es später noch einmal.",
         "The service couldn\u2019t be reached (Zeitüberschreitung). Try again later."},
        {"unreachable without a reason", serviceUnreachable(""),
         "Der Dienst war nicht erreichbar. Versuche es später noch einmal.",
         "The service couldn\u2019t be reached. Try again later."},
        {"no version record", noVersionRecord(503),
         "Die Antwort des Dienstes (HTTP 503) enthielt keine Versionsangabe. Versuche es später noch einmal.",
         "The service\u2019s answer (HTTP 503) held no version record. Try again later."},
        {"ok", owned(ok), "OK", "OK"},
        {"download page failed", owned(downloadPageFailed), "Download-Seite ließ sich nicht öffnen",
         "Couldn\u2019t open the download page"},
    });
}

// opening and openingForPage give the same words for a title and differ when it is empty. Only
// opening has a row for that case, since its fallback is a text of its own.
TEST(TextsTest, TheWindowsTexts)
{
    using namespace WindowTexts;
    // permissionQuestion depends on the host and on the devices. A host is quoted in the manner of
    // each language, and U+201C closes the German quotation but opens the English one, so the
    // marks cannot be shared. An empty host gives "diese Seite" or "this page" without quotation
    // marks, not an empty pair of them.
    expectBothLanguagesAsBefore({
        {"opening without a title", opening(""), "Wird geöffnet \u2026", "Opening \u2026"},
        {"opening with a title", opening("Angebot"), "Öffne: Angebot", "Opening: Angebot"},
        {"opening for the page", openingForPage("Angebot"), "Öffne: Angebot", "Opening: Angebot"},
        {"slow load", owned(slowLoadNotice), "Das dauert länger als üblich", "This is taking longer than usual"},
        {"offline title", owned(offlineTitle), "Keine Verbindung zu Orvanta", "Can\u2019t reach Orvanta"},
        {"offline retry", owned(offlineRetry), "Erneut versuchen", "Try again"},
        {"load timed out", owned(loadTimedOut), "Die Anfrage hat zu lange gedauert.", "The request timed out."},
        {"save dialog", owned(saveDialogMessage), "Wohin soll die Datei?", "Where should the file go?"},
        {"download failed", owned(downloadFailedTitle), "Download fehlgeschlagen", "Download failed"},
        {"download cut off", owned(downloadCutOff), "Die Verbindung wurde unerwartet beendet",
         "Connection terminated unexpectedly"},
        {"ok", owned(okButton), "OK", "OK"},
        {"cancel", owned(cancelButton), "Abbrechen", "Cancel"},
        {"open", owned(openTitle), "Öffnen", "Open"},
        {"microphone for a host", permissionQuestion("meet.example", Devices::Microphone),
         "Darf \u201emeet.example\u201c das Mikrofon verwenden?",
         "Allow \u201cmeet.example\u201d to use your microphone?"},
        {"camera for a host", permissionQuestion("meet.example", Devices::Camera),
         "Darf \u201emeet.example\u201c die Kamera verwenden?", "Allow \u201cmeet.example\u201d to use your camera?"},
        {"both for a page without a host", permissionQuestion("", Devices::CameraAndMicrophone),
         "Darf diese Seite die Kamera und das Mikrofon verwenden?",
         "Allow this page to use your camera and microphone?"},
        {"permission advice", owned(permissionAdvice), "Erlauben Sie das nur Seiten, denen Sie vertrauen.",
         "Only allow this for pages you trust."},
        {"allow", owned(allowButton), "Erlauben", "Allow"},
        {"deny", owned(denyButton), "Nicht erlauben", "Don\u2019t Allow"},
    });
}

// The title of the contacts question is fixed, while its message is built around the host it is
// given, which has to appear in both languages.
TEST(TextsTest, TheBridgesTexts)
{
    using namespace BridgeTexts;
    // The long messages are adjacent literals that the compiler joins without adding anything.
    // Each piece but the last therefore ends in a space; without it two words would run together
    // and the row would fail.
    expectBothLanguagesAsBefore({
        {"needs decision", owned(needsDecision), "Braucht deine Entscheidung", "Needs your decision"},
        {"reply ready", owned(replyReady), "Antwort liegt bereit", "Reply is ready"},
        {"contacts title", owned(contactsAccessTitle), "Kontakte an Orvanta übergeben?",
         "Share your contacts with Orvanta?"},
        {"contacts message", contactsAccessMessage("orvanta.example"),
         "Orvanta möchte die Kontakte deiner Adressbücher, die eine E-Mail-Adresse haben, an deinen Arbeitsplatz "
         "bei orvanta.example senden: Namen, Firma, Position, E-Mail-Adressen, Telefonnummern, Geburtstage und "
         "Webadressen. Orvanta merkt sich deine Antwort und fragt nicht noch einmal.",
         "Orvanta would like to send the contacts of your address books that have an email address to your "
         "workspace at orvanta.example: names, company, job title, email addresses, phone numbers, birthdays and "
         "web addresses. Orvanta remembers your answer and won\u2019t ask again."},
        {"contacts deny", owned(contactsDeny), "Nicht erlauben", "Don\u2019t Allow"},
        {"contacts allow", owned(contactsAllow), "Erlauben", "Allow"},
    });
}

// The page's own indicator is given no text at all when the opening has no title, in either
// language, so it keeps its own.
TEST(TextsTest, ThePagesIndicatorGetsNothingWithoutATitle)
{
    // Checked outside the table helper, whose tests for empty halves would reject this result.
    const BilingualString text = WindowTexts::openingForPage("");
    // A bare prefix left in either half, "Öffne: " or "Opening: " with nothing behind it, would
    // fail here.
    EXPECT_EQ(text.in(Language::German), "");
    EXPECT_EQ(text.in(Language::English), "");
}

} // namespace
} // namespace orvanta
