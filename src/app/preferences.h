#pragma once

#include "config/config.h"
#include "config/language.h"
#include "ports/dialogs.h"
#include "ports/environment.h"
#include "ports/login_items.h"
#include "ports/settings.h"

#include <functional>
#include <memory>

namespace orvanta {

// The preferences the status menu offers: open at login, notifications, asking where to save
// downloads, and the download folder. The menu shows each one's state, so every change asks for
// its rows again.
class Preferences final : public std::enable_shared_from_this<Preferences> {
public:
    // What the preferences work with. All outlive them.
    struct Parts {
        LoginItems& loginItems;
        Dialogs& dialogs;
        // Which language, and where downloads go and whether the user is asked.
        const Config& config;
        // Where the preferences are stored.
        Settings& settings;
        // Writes a chosen folder as the session writes paths.
        const Environment& environment;
        // Sets the status menu's rows when what they show has changed.
        std::function<void()> refreshMenu;
        // Has the next `refreshMenu` set the rows even when they are the same.
        std::function<void()> forgetMenuRows;
    };

    explicit Preferences(Parts parts);

    void toggleLogin();
    void toggleNotify();
    void toggleDownloadAsk();
    // Asks for a folder and keeps the one chosen; nothing when the dialog is cancelled.
    void chooseDownloadDir();

private:
    Parts parts_;
};

} // namespace orvanta
