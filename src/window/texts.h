#pragma once

#include "config/bilingual.h"
#include "config/common_texts.h"

#include <string>

// The window's user-facing texts in both languages. "…" is U+2026 after a space, and English
// texts use the typographic apostrophe and quotation marks.
namespace orvanta::WindowTexts {

// The overlay's text for an opening: with the title when there is one.
BilingualString opening(const std::string& title);
// The text the page's own opening indicator gets: empty without a title.
BilingualString openingForPage(const std::string& title);
inline constexpr Bilingual slowLoadNotice {"Das dauert länger als üblich", "This is taking longer than usual"};

inline constexpr Bilingual offlineTitle {"Keine Verbindung zu Orvanta", "Can\u2019t reach Orvanta"};
inline constexpr Bilingual offlineRetry {"Erneut versuchen", "Try again"};
// The offline page's message for a load that the application stopped after waiting too long.
inline constexpr Bilingual loadTimedOut {"Die Anfrage hat zu lange gedauert.", "The request timed out."};

inline constexpr Bilingual saveDialogMessage {"Wohin soll die Datei?", "Where should the file go?"};
inline constexpr Bilingual downloadFailedTitle {"Download fehlgeschlagen", "Download failed"};
// Why a download that arrived shorter than announced failed (as the network library words it).
inline constexpr Bilingual downloadCutOff {"Die Verbindung wurde unerwartet beendet",
                                           "Connection terminated unexpectedly"};

// The page's dialogs.
inline constexpr const Bilingual& okButton = CommonTexts::ok;
inline constexpr Bilingual cancelButton {"Abbrechen", "Cancel"};
// The chooser of files to upload: its title and its confirming button.
inline constexpr Bilingual openTitle {"Öffnen", "Open"};

// The permission question. Which devices a page wants to use, as the question names them.
enum class Devices { Microphone, Camera, CameraAndMicrophone };
// The question to the user, naming the host that asks (a page without one is "this page") and
// the devices.
BilingualString permissionQuestion(const std::string& host, Devices devices);
inline constexpr Bilingual permissionAdvice {"Erlauben Sie das nur Seiten, denen Sie vertrauen.",
                                             "Only allow this for pages you trust."};
inline constexpr const Bilingual& allowButton = CommonTexts::allow;
inline constexpr const Bilingual& denyButton = CommonTexts::deny;

} // namespace orvanta::WindowTexts
