#pragma once

#include "ports/login_items.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace orvanta::posix {

// Open at login as the freedesktop autostart specification has it: an entry in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart) starts the application at login unless it says
// `Hidden=true` or `X-GNOME-Autostart-enabled=false`. Enabling writes the entry whole, in place of
// whatever stood there; disabling removes it. A change either happens completely or not at all.
class XdgAutostart final : public LoginItems {
public:
    // `entryFile` is named after the application's id; `entryText` is what enabling writes.
    XdgAutostart(std::filesystem::path entryFile, std::string entryText);

    bool isEnabled() const override;
    LoginItemFailure enable() override;
    LoginItemFailure disable() override;

private:
    std::filesystem::path entryFile_;
    std::string entryText_;
};

// The application's own desktop entry with `executable` as its program, marked to start at login.
std::string autostartEntry(const std::filesystem::path& executable);

// One argument of a desktop entry's Exec key, quoted and escaped so that the launcher passes it
// on exactly as given.
std::string execArgument(std::string_view argument);

} // namespace orvanta::posix
