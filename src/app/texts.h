#pragma once

#include "config/bilingual.h"
#include "config/common_texts.h"
#include "ports/http_client.h"
#include "window/window_constants.h"

#include <cstddef>
#include <string_view>

// The application shell's user-facing texts in both languages. "…" is U+2026 after a space, and
// English texts use the typographic apostrophe U+2019.
namespace orvanta::AppTexts {

inline constexpr std::string_view productName = "Orvanta";

// The titles the loading overlay shows while a section of the workspace opens.
namespace Sections {
inline constexpr Bilingual vorzimmer {"Vorzimmer", "Front office"};
inline constexpr Bilingual inbox {"Posteingang", "Inbox"};
inline constexpr Bilingual calendar {"Termine", "Calendar"};
inline constexpr Bilingual settings {"Einstellungen", "Settings"};
inline constexpr Bilingual contacts {"Kontakte", "Contacts"};
inline constexpr Bilingual network {"Netzwerk", "Network"};
inline constexpr Bilingual invoices {"Rechnungen", "Invoices"};
} // namespace Sections

// The main menu bar: the menus' titles and their entries.
namespace MenuBar {
inline constexpr Bilingual applicationMenu {productName, productName};
inline constexpr Bilingual about {"Über Orvanta", "About Orvanta"};
inline constexpr Bilingual checkForUpdates {"Nach Updates suchen \u2026", "Check for Updates \u2026"};
inline constexpr Bilingual settings {"Einstellungen \u2026", "Settings \u2026"};
inline constexpr Bilingual hide {"Orvanta ausblenden", "Hide Orvanta"};
inline constexpr Bilingual hideOthers {"Andere ausblenden", "Hide Others"};
inline constexpr Bilingual showAll {"Alle einblenden", "Show All"};
inline constexpr Bilingual quit {"Orvanta beenden", "Quit Orvanta"};

inline constexpr Bilingual editMenu {"Bearbeiten", "Edit"};
inline constexpr Bilingual undo {"Widerrufen", "Undo"};
inline constexpr Bilingual redo {"Wiederholen", "Redo"};
inline constexpr Bilingual cut {"Ausschneiden", "Cut"};
inline constexpr Bilingual copy {"Kopieren", "Copy"};
inline constexpr Bilingual paste {"Einsetzen", "Paste"};
inline constexpr Bilingual selectAll {"Alles auswählen", "Select All"};

inline constexpr Bilingual goMenu {"Gehe zu", "Go"};
inline constexpr Bilingual giveInstruction {"Anweisung geben \u2026", "Give an instruction \u2026"};
inline constexpr const Bilingual& vorzimmer = Sections::vorzimmer;
inline constexpr const Bilingual& inbox = Sections::inbox;
inline constexpr const Bilingual& calendar = Sections::calendar;
inline constexpr const Bilingual& contacts = Sections::contacts;
inline constexpr const Bilingual& network = Sections::network;
inline constexpr Bilingual back {"Zurück", "Back"};
inline constexpr Bilingual forward {"Vorwärts", "Forward"};

inline constexpr Bilingual viewMenu {"Darstellung", "View"};
inline constexpr Bilingual reload {"Neu laden", "Reload"};
inline constexpr Bilingual zoomIn {"Vergrößern", "Zoom In"};
inline constexpr Bilingual zoomOut {"Verkleinern", "Zoom Out"};
inline constexpr Bilingual actualSize {"Originalgröße", "Actual Size"};
inline constexpr Bilingual fullScreen {"Vollbild", "Enter Full Screen"};

inline constexpr Bilingual windowMenu {"Fenster", "Window"};
inline constexpr Bilingual minimize {"Im Dock ablegen", "Minimize"};
inline constexpr Bilingual zoom {"Zoomen", "Zoom"};
inline constexpr Bilingual closeWindow {"Fenster schließen", "Close Window"};
// The list of the application's windows names the one there is by its title.
inline constexpr Bilingual mainWindow {MainWindowConstants::title, MainWindowConstants::title};
} // namespace MenuBar

// The system-wide key's name, for desktops that list the shortcuts of each application.
inline constexpr Bilingual hotKeyDescription {"Anweisung geben", "Give an instruction"};

// Keys as the desktop writes a combination ("Strg+Alt+Leertaste"): the modifiers and the keys
// that are named rather than shown by the character they type.
namespace KeyNames {
inline constexpr Bilingual control {"Strg", "Ctrl"};
inline constexpr Bilingual alt {"Alt", "Alt"};
inline constexpr Bilingual shift {"Umschalt", "Shift"};
inline constexpr Bilingual super {"Super", "Super"};
inline constexpr Bilingual space {"Leertaste", "Space"};
inline constexpr Bilingual returnKey {"Eingabe", "Return"};
inline constexpr Bilingual tab {"Tabulator", "Tab"};
inline constexpr Bilingual escape {"Esc", "Esc"};
} // namespace KeyNames

// The status menu.
inline constexpr Bilingual notSignedIn {"Nicht angemeldet", "Not signed in"};
inline constexpr Bilingual frontOfficeClear {"Vorzimmer ist leer", "Front office is clear"};
inline constexpr Bilingual oneCaseWaiting {"1 Vorgang wartet", "1 item waiting"};
// After the number of cases.
inline constexpr Bilingual casesWaiting {" Vorgänge warten", " items waiting"};
inline constexpr Bilingual openWindow {"Orvanta öffnen", "Open Orvanta"};
inline constexpr const Bilingual& giveInstruction = MenuBar::giveInstruction;
inline constexpr Bilingual openAtLogin {"Beim Anmelden starten", "Open at login"};
inline constexpr Bilingual notifyNewCases {"Mitteilungen bei neuen Vorgängen", "Notify about new items"};
inline constexpr Bilingual askWhereToSave {"Bei Downloads nach Speicherort fragen", "Ask where to save downloads"};
inline constexpr const Bilingual& quit = MenuBar::quit;
BilingualString installUpdate(std::string_view version);
BilingualString downloadFolder(std::string_view folderName);

// The preferences.
inline constexpr Bilingual loginItemFailed {"Autostart ließ sich nicht ändern", "Couldn\u2019t change open at login"};
inline constexpr Bilingual chooseFolderAccept {"Auswählen", "Choose"};
inline constexpr Bilingual chooseFolderMessage {
    "In diesen Ordner speichere ich Anhänge (und schlage ihn im Sichern-Dialog vor).",
    "I\u2019ll save attachments here (and suggest it in the save dialog).",
};

// The updater's dialogs. A newer version: its title names it, its message the running one.
BilingualString newerVersionTitle(std::string_view version);
BilingualString newerVersionMessage(std::string_view runningVersion);
// The same, when the record names no web page to get it from.
BilingualString newerVersionWithoutPageMessage(std::string_view runningVersion);
inline constexpr Bilingual openDownloadPage {"Download-Seite öffnen", "Open Download Page"};
inline constexpr Bilingual later {"Später", "Later"};

inline constexpr Bilingual upToDate {"Orvanta ist aktuell", "Orvanta is up to date"};
BilingualString upToDateMessage(std::string_view runningVersion);

inline constexpr Bilingual updateCheckFailed {"Suche nach Updates fehlgeschlagen", "Couldn\u2019t check for updates"};
// No answer at all, with the reason when there is one.
BilingualString serviceUnreachable(std::string_view reason);
// Why a request had no answer: the system's own text of its failures, ours of those the client
// names. `bodyLimit` is the request's limit on the answer's length.
BilingualString noAnswerReason(const HttpFailure& failure, std::size_t bodyLimit);
// An answer that held no version record, with its HTTP status.
BilingualString noVersionRecord(int status);

inline constexpr const Bilingual& ok = CommonTexts::ok;
inline constexpr Bilingual downloadPageFailed {"Download-Seite ließ sich nicht öffnen",
                                               "Couldn\u2019t open the download page"};

} // namespace orvanta::AppTexts
