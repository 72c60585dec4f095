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
};

} // namespace orvanta
