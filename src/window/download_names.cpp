#include "window/download_names.h"

namespace orvanta {

std::string downloadFileName(std::string_view suggested)
{
    const auto slash = suggested.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? suggested : suggested.substr(slash + 1));
    // Control characters have no place in a file name a person reads.
    std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) return "Download";
    return name;
}

std::filesystem::path uniqueTarget(const std::filesystem::path& folder, const std::string& name,
                                   const std::function<bool(const std::filesystem::path&)>& exists)
{
    const std::filesystem::path first = folder / name;
    if (!exists(first)) return first;
    const auto dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot + 1) : std::string();
    for (unsigned long n = 2;; ++n) {
        std::string candidate = stem + " " + std::to_string(n);
        if (!extension.empty()) candidate += "." + extension;
        if (!exists(folder / candidate)) return folder / candidate;
    }
}

} // namespace orvanta
