#pragma once

#include <string>

namespace orvanta {

// Hands addresses to the desktop's default application for them, never through a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void openUrl(const std::string& url) = 0;
};

} // namespace orvanta
