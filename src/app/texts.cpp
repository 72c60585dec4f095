#include "app/texts.h"

namespace orvanta::AppTexts {

std::string installUpdate(Language language, const std::string& version)
{
    if (language == Language::German) return "Update auf " + version + " installieren \u2026";
    return "Install update " + version + " \u2026";
}

std::string downloadFolder(Language language, const std::string& folderName)
{
    return (language == Language::German ? "Download-Ordner: " : "Download folder: ") + folderName + " \u2026";
}

} // namespace orvanta::AppTexts
