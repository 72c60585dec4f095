#pragma once

#include <filesystem>
#include <string>

namespace orvanta {

// Hands addresses to the desktop's default application for them, never through a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void openUrl(const std::string& url) = 0;
    virtual void openFile(const std::filesystem::path& file) = 0;
    // Shows the file, selected, in the file manager.
    virtual void reveal(const std::filesystem::path& file) = 0;
};

} // namespace orvanta
