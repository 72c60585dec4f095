/*
 * Answers from plain fields that a test sets, so nothing is read from the real system. The fields
 * are looked up at each call, so a change shows in the next answer; the conversions between paths
 * and text depend on their argument alone.
 */
#pragma once

#include "ports/environment.h"

#include <map>

namespace orvanta::testing {

class FakeEnvironment final : public Environment {
public:
    std::map<std::string, std::string, std::less<>> variables;
    std::vector<std::string> languages {"de_DE"};
    std::filesystem::path home = "/home/test";
    std::optional<std::filesystem::path> downloads;

    std::optional<std::string> variable(std::string_view name) const override
    {
        // A variable set to an empty string is still found; only a missing one gives nullopt.
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    }
    std::vector<std::string> preferredLanguages() const override { return languages; }
    std::filesystem::path homeFolder() const override { return home; }
    std::optional<std::filesystem::path> downloadsFolder() const override { return downloads; }
    // Like GLib with file names in UTF-8 (its default): a name that is not valid UTF-8 has no text.
    std::optional<std::string> pathToText(const std::filesystem::path& path) const override
    {
        if (!isUtf8(path.native())) return std::nullopt;
        return path.native();
    }
    std::filesystem::path pathFromText(const std::string& text) const override { return text; }

    static bool isUtf8(std::string_view text)
    {
        for (size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            // The lead byte gives the sequence length: 0xC3 shifted right by 5 is 6, so 2 bytes. A
            // continuation byte in lead position, such as 0xA4, gives 0 and is refused.
            const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            if (length == 0 || i + length > text.size()) return false;
            for (size_t k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
            }
            i += length;
        }
        return true;
    }
};

} // namespace orvanta::testing
