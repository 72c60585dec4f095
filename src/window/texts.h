#pragma once

#include "config/language.h"

#include <string>

// The window's user-facing texts in both languages. "…" is U+2026 after a space.
namespace orvanta::Texts {

// The overlay's text for an opening: with the title when there is one.
std::string opening(Language language, const std::string& title);
// The text the page's own opening indicator gets: empty without a title.
std::string openingForPage(Language language, const std::string& title);
std::string slowLoadNotice(Language language);
std::string offlineTitle(Language language);
std::string offlineRetry(Language language);
// The offline page's message for a load that the application stopped after waiting too long.
std::string loadTimedOut(Language language);
std::string saveDialogMessage(Language language);
std::string downloadFailedTitle(Language language);
// Why a download that arrived shorter than announced failed (as the network library words it).
std::string downloadCutOff(Language language);

} // namespace orvanta::Texts
