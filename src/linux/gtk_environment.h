/*
 * Answers questions about the user's environment through GLib and converts paths to UTF-8 text and
 * back.
 */
#pragma once

#include "ports/environment.h"

namespace orvanta::gtk {

class GtkEnvironment final : public Environment {
public:
    std::optional<std::string> variable(std::string_view name) const override;
    std::vector<std::string> preferredLanguages() const override;
    std::filesystem::path homeFolder() const override;
    std::optional<std::filesystem::path> downloadsFolder() const override;
    std::optional<std::string> pathToText(const std::filesystem::path& path) const override;
    // Text that cannot be converted becomes the path unchanged, whereas pathToText answers nothing
    // on failure.
    std::filesystem::path pathFromText(const std::string& text) const override;
};

} // namespace orvanta::gtk
