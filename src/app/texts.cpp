/*
 * Composes the texts that have a changing part, such as a version, a folder name or a status code.
 * Each call words German and English together, and the choice between them is left to the caller.
 * noAnswerReason words a cause without a closing full stop, a form that fits the brackets
 * serviceUnreachable puts around its reason.
 */
#include "app/texts.h"

namespace orvanta::AppTexts {
namespace {

constexpr Bilingual tryAgainLater {"Versuche es später noch einmal.", "Try again later."};

// A string literal and a string_view cannot be joined with "+", so views are turned into strings
// first.
std::string text(std::string_view view)
{
    return std::string(view);
}

} // namespace

BilingualString installUpdate(std::string_view version)
{
    return {"Update auf " + text(version) + " installieren \u2026", "Install update " + text(version) + " \u2026"};
}

BilingualString downloadFolder(std::string_view folderName)
{
    return {"Download-Ordner: " + text(folderName) + " \u2026", "Download folder: " + text(folderName) + " \u2026"};
}

BilingualString newerVersionTitle(std::string_view version)
{
    return {"Orvanta " + text(version) + " ist verfügbar", "Orvanta " + text(version) + " is available"};
}

BilingualString newerVersionMessage(std::string_view runningVersion)
{
    return {
        "Du hast Version " + text(runningVersion) + ". Die Download-Seite sagt, wie du die neue Version installierst.",
        "You have version " + text(runningVersion) + ". The download page tells you how to install the new one.",
    };
}

// Unlike the message above, this one mentions no download page and points to the package manager
// instead.
BilingualString newerVersionWithoutPageMessage(std::string_view runningVersion)
{
    return {
        "Du hast Version " + text(runningVersion) + ". Installiere die neue über deine Paketverwaltung.",
        "You have version " + text(runningVersion) + ". Install the new one with your package manager.",
    };
}

BilingualString upToDateMessage(std::string_view runningVersion)
{
    return {"Version " + text(runningVersion) + " ist die neueste.",
            "Version " + text(runningVersion) + " is the newest."};
}

BilingualString serviceUnreachable(std::string_view reason)
{
    // An empty reason drops the brackets too, so the sentence closes cleanly. The same reason goes
    // into both wordings, so it has to be in the language that will be shown.
    const std::string because = reason.empty() ? std::string() : " (" + text(reason) + ")";
    return {
        "Der Dienst war nicht erreichbar" + because + ". " + text(tryAgainLater.german),
        "The service couldn\u2019t be reached" + because + ". " + text(tryAgainLater.english),
    };
}

BilingualString noAnswerReason(const HttpFailure& failure, std::size_t bodyLimit)
{
    const std::string detail = text(failure.message);
    switch (failure.fault) {
    // Leaves the switch for the return at the end. With no default label, compilers can warn when
    // a new fault has no case.
    case HttpFault::System: break;
    case HttpFault::TimedOut: return {"Zeitüberschreitung", "Connection timed out"};
    case HttpFault::TooManyRedirects: return {"Zu viele Weiterleitungen", "Too many redirects"};
    case HttpFault::InvalidRedirect: return {"Ungültige Weiterleitung: " + detail, "Invalid redirect: " + detail};
    case HttpFault::BodyTooLong:
        // The failure's message is not used here; the limit has to be the one the request ran
        // with, or the text names a wrong number.
        return {"Antwort länger als " + std::to_string(bodyLimit) + " Bytes",
                "Answer longer than " + std::to_string(bodyLimit) + " bytes"};
    case HttpFault::NotHttpAddress:
        return {"Keine HTTP-Adresse mit Host: " + detail, "Not an HTTP address with a host: " + detail};
    }
    // The system words its own failures itself, in the language of its locale.
    return {detail, detail};
}

BilingualString noVersionRecord(int status)
{
    // The code is named whatever it is, even 200, since an answer can succeed and still lack the
    // record.
    const std::string code = std::to_string(status);
    return {
        "Die Antwort des Dienstes (HTTP " + code + ") enthielt keine Versionsangabe. " + text(tryAgainLater.german),
        "The service\u2019s answer (HTTP " + code + ") held no version record. " + text(tryAgainLater.english),
    };
}

} // namespace orvanta::AppTexts
