#pragma once

#include "app/texts.h"

#include <string>
#include <string_view>

// The updater's dialog in both languages.
namespace orvanta::AppTexts {

// A newer version: its title names it, its message the running one.
std::string newerVersionTitle(Language language, std::string_view version);
std::string newerVersionMessage(Language language, std::string_view runningVersion);
// The same, when the record names no web page to get it from.
std::string newerVersionWithoutPageMessage(Language language, std::string_view runningVersion);
inline constexpr Bilingual openDownloadPage {"Download-Seite öffnen", "Open Download Page"};
inline constexpr Bilingual later {"Später", "Later"};

inline constexpr Bilingual upToDate {"Orvanta ist aktuell", "Orvanta is up to date"};
std::string upToDateMessage(Language language, std::string_view runningVersion);

inline constexpr Bilingual updateCheckFailed {"Suche nach Updates fehlgeschlagen", "Couldn\u2019t check for updates"};
// No answer at all, with the system's reason when it gave one.
std::string serviceUnreachable(Language language, std::string_view reason);
// An answer that held no version record, with its HTTP status.
std::string noVersionRecord(Language language, int status);

inline constexpr Bilingual ok {"OK", "OK"};
inline constexpr Bilingual downloadPageFailed {"Download-Seite ließ sich nicht öffnen",
                                               "Couldn\u2019t open the download page"};

} // namespace orvanta::AppTexts
