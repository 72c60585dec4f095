#pragma once

#include "platform/launcher.h"
#include "platform/log.h"

namespace orvanta::gtk {

// The desktop's default application for an address, through GIO (the OpenURI portal inside a
// sandbox); never through a shell.
class GtkLauncher final : public Launcher {
public:
    explicit GtkLauncher(Log& log)
        : log_(log)
    {
    }
    void openUrl(const std::string& url) override;
    void openFile(const std::filesystem::path& file) override;
    void reveal(const std::filesystem::path& file) override;

private:
    Log& log_;
};

} // namespace orvanta::gtk
