/*
 * Builds the window texts that depend on a title, a host or a set of devices, always in German and
 * English together.
 */
#include "window/texts.h"

namespace orvanta::WindowTexts {
namespace {

Bilingual devicesNamed(Devices devices)
{
    switch (devices) {
    case Devices::Microphone: return {"das Mikrofon", "microphone"};
    case Devices::Camera: return {"die Kamera", "camera"};
    case Devices::CameraAndMicrophone: return {"die Kamera und das Mikrofon", "camera and microphone"};
    }
    // Reached only by a value outside the enumerators; it then names both devices.
    return {"die Kamera und das Mikrofon", "camera and microphone"};
}

} // namespace

BilingualString opening(const std::string& title)
{
    if (title.empty()) return {"Wird geöffnet \u2026", "Opening \u2026"};
    return openingForPage(title);
}

BilingualString openingForPage(const std::string& title)
{
    // The empty pair is for direct callers; opening() handles an empty title itself.
    if (title.empty()) return {};
    return {"Öffne: " + title, "Opening: " + title};
}

BilingualString permissionQuestion(const std::string& host, Devices devices)
{
    const Bilingual what = devicesNamed(devices);
    // Each language quotes the host with its own typographic marks.
    const BilingualString who = host.empty() ? BilingualString {"diese Seite", "this page"}
                                             : BilingualString {"\u201e" + host + "\u201c", "\u201c" + host + "\u201d"};
    // Host "a.de" with the microphone gives "Darf „a.de“ das Mikrofon verwenden?" and "Allow
    // “a.de” to use your microphone?". The German article comes with the device name.
    return {
        "Darf " + who.german + " " + std::string(what.german) + " verwenden?",
        "Allow " + who.english + " to use your " + std::string(what.english) + "?",
    };
}

} // namespace orvanta::WindowTexts
