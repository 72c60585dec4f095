/*
 * Builds the updater's sentences that carry a value, in German or English as each call asks; any
 * language but German gets English. The functions share no state and each returns a string of its
 * own, so nothing in the result points back to the version or reason passed in. Both go in exactly
 * as given.
 */
#include "app/updater_texts.h"

namespace orvanta::AppTexts {
namespace {

constexpr const char* retryGerman = "Versuche es später noch einmal.";
constexpr const char* retryEnglish = "Try again later.";

// Before C++26 a string_view can't be joined to a string with +, so it is copied into one first.
std::string text(std::string_view view)
{
    return std::string(view);
}

} // namespace

std::string newerVersionTitle(Language language, std::string_view version)
{
    if (language == Language::German) return "Orvanta " + text(version) + " ist verfügbar";
    return "Orvanta " + text(version) + " is available";
}

std::string newerVersionMessage(Language language, std::string_view runningVersion)
{
    if (language == Language::German) {
        return "Du hast Version " + text(runningVersion) +
            ". Die Download-Seite sagt, wie du die neue Version installierst.";
    }
    return "You have version " + text(runningVersion) + ". The download page tells you how to install the new one.";
}

std::string newerVersionWithoutPageMessage(Language language, std::string_view runningVersion)
{
    if (language == Language::German) {
        return "Du hast Version " + text(runningVersion) + ". Installiere die neue über deine Paketverwaltung.";
    }
    return "You have version " + text(runningVersion) + ". Install the new one with your package manager.";
}

std::string upToDateMessage(Language language, std::string_view runningVersion)
{
    if (language == Language::German) return "Version " + text(runningVersion) + " ist die neueste.";
    return "Version " + text(runningVersion) + " is the newest.";
}

std::string serviceUnreachable(Language language, std::string_view reason)
{
    const bool german = language == Language::German;
    std::string out = german ? "Der Dienst war nicht erreichbar" : "The service couldn\u2019t be reached";
    // An empty reason drops the brackets too: "timeout" gives "reached (timeout). Try again
    // later.", no reason gives "reached. Try again later."
    if (!reason.empty()) out += " (" + text(reason) + ")";
    out += ". ";
    out += german ? retryGerman : retryEnglish;
    return out;
}

std::string noVersionRecord(Language language, int status)
{
    // The status is printed as it comes, 200 included, since an answer can succeed and still hold
    // no record.
    const std::string code = std::to_string(status);
    if (language == Language::German) {
        return "Die Antwort des Dienstes (HTTP " + code + ") enthielt keine Versionsangabe. " + retryGerman;
    }
    return "The service\u2019s answer (HTTP " + code + ") held no version record. " + retryEnglish;
}

} // namespace orvanta::AppTexts
