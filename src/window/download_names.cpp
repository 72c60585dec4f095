#include "window/download_names.h"

namespace orvanta {
namespace {

// The longest file name, in bytes, that Linux file systems take.
constexpr std::size_t fileSystemNameBytes = 255;
// The web engine writes a download under its name followed by ".wkdownload" and renames it once
// it is complete, so the name must leave that room: a name that fits only by itself makes the
// download fail with "File name too long".
constexpr std::size_t engineSuffixBytes = 11;
constexpr std::size_t maxNameBytes = fileSystemNameBytes - engineSuffixBytes;
// Real extensions are short. A longer tail after the last dot is part of the name, so that a
// name that must be shortened keeps room for itself and its number.
constexpr std::size_t maxExtensionBytes = 32;

struct NameParts {
    std::string stem;
    std::string extension; // with its dot; empty for none
};

// Only the last extension counts, and a leading dot marks a hidden file rather than one.
NameParts split(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > maxExtensionBytes) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

// The stem, shortened where it must be, with `suffix` and the extension after it, in at most
// `maxNameBytes` bytes. The stem is cut only between UTF-8 characters: half a character would
// make the name unreadable, and invalid for file systems that insist on UTF-8.
std::string join(const NameParts& parts, const std::string& suffix)
{
    std::string stem = parts.stem;
    const std::size_t room = maxNameBytes - suffix.size() - parts.extension.size();
    if (stem.size() > room) {
        std::size_t end = room;
        while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
        stem.resize(end);
    }
    return stem + suffix + parts.extension;
}

} // namespace

std::string downloadFileName(std::string_view suggested)
{
    const auto slash = suggested.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? suggested : suggested.substr(slash + 1));
    // Control characters have no place in a file name a person reads.
    std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) return "Download";
    // A name longer than the file system takes would make the download fail.
    const NameParts parts = split(name);
    std::string fitted = join(parts, {});
    // Shortening a name that is not UTF-8 can cut its stem down to nothing or to dots, leaving
    // "", ".", ".." or ".pdf": no name at all, the folder itself or its parent, or a name no one
    // finds.
    if (fitted.size() == parts.extension.size() || fitted.find_first_not_of('.') == std::string::npos) {
        fitted = join({"Download", parts.extension}, {});
    }
    return fitted;
}

std::filesystem::path uniqueTarget(const std::filesystem::path& folder, const std::string& name,
                                   const std::function<bool(const std::filesystem::path&)>& exists)
{
    const NameParts parts = split(name);
    const std::filesystem::path first = folder / join(parts, {});
    if (!exists(first)) return first;
    // The number must not make the name too long again: the stem gives way to it.
    for (unsigned long n = 2;; ++n) {
        const std::filesystem::path candidate = folder / join(parts, " " + std::to_string(n));
        if (!exists(candidate)) return candidate;
    }
}

} // namespace orvanta
