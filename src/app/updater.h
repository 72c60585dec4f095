#pragma once

#include "app/update_check.h"
#include "config/config.h"
#include "config/language.h"
#include "ports/dialogs.h"
#include "ports/http_client.h"
#include "ports/launcher.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// What the updater's dialog says about one check, and where its first button leads.
struct UpdaterDialog {
    Choice choice;
    // The download page the first button opens; nothing when the dialog only informs.
    std::optional<std::string> downloadPage;
    bool operator==(const UpdaterDialog&) const = default;
};

// The dialog for a check's outcome: a newer version with a button to its download page and one to
// dismiss it, the running version being current, or the check having failed. Only a web address
// becomes a button: the record comes from outside, and anything else handed to the desktop could
// open a file or a program on this computer.
UpdaterDialog updaterDialog(const VersionCheck& check, std::string_view runningVersion, Language language);

// The desktop objects the updater works with. All outlive it.
struct UpdaterParts {
    // Which service, which language.
    const Config& config;
    // An HTTP session of its own, without cookies.
    HttpClient& http;
    Dialogs& dialogs;
    Launcher& launcher;
};

// The updater the user asks from the menus. Linux installs come from a package manager, so it
// installs nothing: it reads the service's version record and tells the user in a dialog whether
// a newer version exists, offering its download page in the browser.
class Updater final : public std::enable_shared_from_this<Updater> {
public:
    static std::shared_ptr<Updater> create(UpdaterParts parts);

    // Checks now and shows the outcome. While a check or its dialog is under way, another request
    // does nothing: the user already has the answer coming.
    void checkForUpdates();
    bool busy() const { return busy_; }

    // Every record a check reads, before its dialog shows, so that the application's own offer
    // agrees with what the dialog says.
    std::function<void(const VersionRecord&)> onRecord;

private:
    explicit Updater(UpdaterParts parts);
    void show(const VersionCheck& check);
    void answered(const std::optional<std::string>& downloadPage, std::size_t chosen);

    UpdaterParts parts_;
    bool busy_ = false;
};

} // namespace orvanta
