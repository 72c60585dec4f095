#pragma once

#include "ports/dialogs.h"
#include "ports/environment.h"
#include "ports/launcher.h"
#include "ports/log.h"
#include "ports/settings.h"
#include "ports/web_view.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace orvanta {

class Config;

// Downloads: where each file goes, without ever replacing a file the user did not choose, and
// what happens when it is done or has failed.
class Downloads final : public std::enable_shared_from_this<Downloads> {
public:
    // What the downloads work with. All outlive them.
    struct Parts {
        // Which language, where downloads go and whether the user is asked.
        const Config& config;
        // Keeps the folder the user last saved into ("DownloadDir").
        Settings& settings;
        // Writes that folder as the session writes paths.
        const Environment& environment;
        Dialogs& dialogs;
        Launcher& launcher;
        Log& log;
        WebView& webView;
    };

    explicit Downloads(Parts parts);

    // Downloads the address with the page's session and opens the file when it is done.
    void downloadAndOpen(const std::string& url);

    // The engine's questions and reports about a download, as the web view passes them on.
    void needsDestination(DownloadId id, const std::string& suggestedName, WebViewDelegate::DestinationAnswer answer);
    void createdDestination(DownloadId id);
    void finished(DownloadId id, const DownloadLength& length);
    void failed(DownloadId id, const std::string& message);

private:
    // The file a download goes to, and whether the engine has created it yet. Until it has,
    // whatever stands at that name is not the download's own.
    struct Target {
        std::filesystem::path file;
        bool created = false;
    };

    // Chooses a free name in the folder without asking.
    std::filesystem::path freeTarget(DownloadId id, const std::string& name, bool openWhenDone);
    void askForTarget(DownloadId id, const std::string& name, WebViewDelegate::DestinationAnswer answer);

    Parts parts_;
    std::map<DownloadId, Target> targets_;
    std::set<DownloadId> openWhenDone_;
    std::set<DownloadId> cancelled_;
};

} // namespace orvanta
