#pragma once

#include "ports/launcher.h"

namespace orvanta::gtk {

// The desktop's default application for an address, through GIO (the OpenURI portal inside a
// sandbox); never through a shell.
class GtkLauncher final : public Launcher {
public:
    LaunchFailure openUrl(const std::string& url) override;
    LaunchFailure openFile(const std::filesystem::path& file) override;
    void reveal(const std::filesystem::path& file) override;
};

} // namespace orvanta::gtk
