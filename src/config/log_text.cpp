/*
 * Shortens outside text to a bounded prefix, then masks control characters byte by byte.
 */
#include "config/log_text.h"

namespace orvanta {
namespace {

constexpr size_t shownBytes = 200;

bool continuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string logText(std::string_view text)
{
    size_t end = text.size();
    if (end > shownBytes) {
        // Byte 200 is the first one dropped; while it continues a character, the cut moves back to
        // that character's lead byte.
        end = shownBytes;
        while (end > 0 && continuationByte(text[end])) --end;
    }
    std::string out;
    out.reserve(end + 4);
    for (const char c : text.substr(0, end)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    if (end < text.size()) out += " \u2026";
    return out;
}

} // namespace orvanta
