#pragma once

#include "ports/launcher.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace orvanta::testing {

// Notes what the application asked the desktop to open.
class RecordingLauncher final : public Launcher {
public:
    std::vector<std::string> opened;
    std::vector<std::filesystem::path> openedFiles;
    std::vector<std::filesystem::path> revealed;
    // Addresses with a scheme listed here find no application.
    std::set<std::string> unhandledSchemes;
    LaunchFailure openUrl(const std::string& url) override
    {
        opened.push_back(url);
        if (unhandledSchemes.count(url.substr(0, url.find(':'))) != 0) return "Operation not supported";
        return std::nullopt;
    }
    LaunchFailure openFile(const std::filesystem::path& file) override
    {
        openedFiles.push_back(file);
        return std::nullopt;
    }
    void reveal(const std::filesystem::path& file) override { revealed.push_back(file); }
};

} // namespace orvanta::testing
