#pragma once

#include "config/language.h"

#include <string>
#include <string_view>

// The application shell's user-facing texts in both languages. "…" is U+2026 after a space, and
// English texts use the typographic apostrophe U+2019.
namespace orvanta::AppTexts {

// One text in German and in English.
struct Bilingual {
    std::string_view german;
    std::string_view english;
    std::string in(Language language) const { return std::string(language == Language::German ? german : english); }
};

// The status menu.
inline constexpr Bilingual notSignedIn {"Nicht angemeldet", "Not signed in"};
inline constexpr Bilingual frontOfficeClear {"Vorzimmer ist leer", "Front office is clear"};
inline constexpr Bilingual oneCaseWaiting {"1 Vorgang wartet", "1 item waiting"};
// After the number of cases.
inline constexpr Bilingual casesWaiting {" Vorgänge warten", " items waiting"};
inline constexpr Bilingual openWindow {"Orvanta öffnen", "Open Orvanta"};
inline constexpr Bilingual giveInstruction {"Anweisung geben \u2026", "Give an instruction \u2026"};
inline constexpr Bilingual openAtLogin {"Beim Anmelden starten", "Open at login"};
inline constexpr Bilingual notifyNewCases {"Mitteilungen bei neuen Vorgängen", "Notify about new items"};
inline constexpr Bilingual askWhereToSave {"Bei Downloads nach Speicherort fragen", "Ask where to save downloads"};
inline constexpr Bilingual quit {"Orvanta beenden", "Quit Orvanta"};
std::string installUpdate(Language language, const std::string& version);
std::string downloadFolder(Language language, const std::string& folderName);

// The preferences.
inline constexpr Bilingual loginItemFailed {"Autostart ließ sich nicht ändern", "Couldn\u2019t change open at login"};
inline constexpr Bilingual chooseFolderAccept {"Auswählen", "Choose"};
inline constexpr Bilingual chooseFolderMessage {
    "In diesen Ordner speichere ich Anhänge (und schlage ihn im Sichern-Dialog vor).",
    "I\u2019ll save attachments here (and suggest it in the save dialog).",
};

} // namespace orvanta::AppTexts
