/*
 * Supplies the dialog wording as plain functions of the language, with no state. Each text is
 * chosen between German and English on the spot, and the permission question is also assembled
 * from the host and the devices.
 */
#include "window/page_dialog_texts.h"

namespace orvanta::PageDialogTexts {
namespace {

// Any language other than German gets the English texts.
bool german(Language language)
{
    return language == Language::German;
}

} // namespace

std::string okButton(Language)
{
    return "OK";
}

std::string cancelButton(Language language)
{
    return german(language) ? "Abbrechen" : "Cancel";
}

std::string openTitle(Language language)
{
    return german(language) ? "Öffnen" : "Open";
}

std::string permissionQuestion(Language language, const std::string& host, Devices devices)
{
    if (german(language)) {
        // The German phrases carry their own article, since it changes with the noun; the last
        // branch takes every value that is neither single device.
        const char* what = devices == Devices::Microphone ? "das Mikrofon"
            : devices == Devices::Camera                  ? "die Kamera"
                                                          : "die Kamera und das Mikrofon";
        // German quotation marks open low and close high: host "intranet" with the camera gives
        // "Darf „intranet“ die Kamera verwenden?".
        const std::string who = host.empty() ? "diese Seite" : "\u201e" + host + "\u201c";
        return "Darf " + who + " " + what + " verwenden?";
    }
    const char* what = devices == Devices::Microphone ? "microphone"
        : devices == Devices::Camera                  ? "camera"
                                                      : "camera and microphone";
    const std::string who = host.empty() ? "this page" : "\u201c" + host + "\u201d";
    return "Allow " + who + " to use your " + what + "?";
}

std::string permissionAdvice(Language language)
{
    return german(language) ? "Erlauben Sie das nur Seiten, denen Sie vertrauen."
                            : "Only allow this for pages you trust.";
}

std::string allowButton(Language language)
{
    return german(language) ? "Erlauben" : "Allow";
}

std::string denyButton(Language language)
{
    return german(language) ? "Nicht erlauben" : "Don\u2019t Allow";
}

} // namespace orvanta::PageDialogTexts
