#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// What the application learns from the user's session: variables, languages and folders.
class Environment {
public:
    virtual ~Environment() = default;

    virtual std::optional<std::string> variable(std::string_view name) const = 0;
    // The user's preferred languages, most preferred first (for example "de_DE", "en").
    virtual std::vector<std::string> preferredLanguages() const = 0;
    virtual std::filesystem::path homeFolder() const = 0;
    // The desktop's Downloads folder when the session names one.
    virtual std::optional<std::filesystem::path> downloadsFolder() const = 0;
    // A path as text (UTF-8), for settings and messages; nothing when the file system's name
    // cannot be written as text (a name in another encoding).
    virtual std::optional<std::string> pathToText(const std::filesystem::path& path) const = 0;
    // The path that text written by `pathToText` names.
    virtual std::filesystem::path pathFromText(const std::string& text) const = 0;
};

} // namespace orvanta
