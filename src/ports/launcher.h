#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvanta {

// Nothing when an application took the address; otherwise the desktop's reason why none did.
using LaunchFailure = std::optional<std::string>;

// Hands addresses to the desktop's default application for them, never through a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual LaunchFailure openUrl(const std::string& url) = 0;
    virtual LaunchFailure openFile(const std::filesystem::path& file) = 0;
    // Shows the file, selected, in the file manager.
    virtual void reveal(const std::filesystem::path& file) = 0;
};

} // namespace orvanta
