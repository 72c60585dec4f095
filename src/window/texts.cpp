#include "window/texts.h"

namespace orvanta::Texts {

namespace {
bool german(Language language)
{
    return language == Language::German;
}
} // namespace

std::string opening(Language language, const std::string& title)
{
    if (title.empty()) return german(language) ? "Wird geöffnet \u2026" : "Opening \u2026";
    return openingForPage(language, title);
}

std::string openingForPage(Language language, const std::string& title)
{
    if (title.empty()) return {};
    return (german(language) ? "Öffne: " : "Opening: ") + title;
}

std::string slowLoadNotice(Language language)
{
    return german(language) ? "Das dauert länger als üblich" : "This is taking longer than usual";
}

std::string offlineTitle(Language language)
{
    return german(language) ? "Keine Verbindung zu Orvanta" : "Can\u2019t reach Orvanta";
}

std::string offlineRetry(Language language)
{
    return german(language) ? "Erneut versuchen" : "Try again";
}

std::string loadTimedOut(Language language)
{
    return german(language) ? "Die Anfrage hat zu lange gedauert." : "The request timed out.";
}

std::string saveDialogMessage(Language language)
{
    return german(language) ? "Wohin soll die Datei?" : "Where should the file go?";
}

std::string downloadFailedTitle(Language language)
{
    return german(language) ? "Download fehlgeschlagen" : "Download failed";
}

std::string downloadCutOff(Language language)
{
    return german(language) ? "Die Verbindung wurde unerwartet beendet" : "Connection terminated unexpectedly";
}

} // namespace orvanta::Texts
