#pragma once

#include "config/language.h"

#include <string>

// The texts of the page's dialogs and of the permission question, in both languages. English
// texts use the typographic apostrophe and quotation marks.
namespace orvanta::PageDialogTexts {

std::string okButton(Language language);
std::string cancelButton(Language language);
// The chooser of files to upload: its title and its confirming button.
std::string openTitle(Language language);
// Which devices a page wants to use, as the permission question names them.
enum class Devices { Microphone, Camera, CameraAndMicrophone };
// The question to the user, naming the host that asks (a page without one is "this page") and
// the devices.
std::string permissionQuestion(Language language, const std::string& host, Devices devices);
std::string permissionAdvice(Language language);
std::string allowButton(Language language);
std::string denyButton(Language language);

} // namespace orvanta::PageDialogTexts
