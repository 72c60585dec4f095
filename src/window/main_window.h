#pragma once

#include "ports/desktop.h"
#include "ports/dialogs.h"
#include "ports/launcher.h"
#include "ports/log.h"
#include "ports/secure_random.h"
#include "ports/scheduler.h"
#include "ports/settings.h"
#include "config/language.h"
#include "window/frame_autosave.h"
#include "window/hint_pill.h"
#include "window/loading_overlay.h"
#include "window/pkce.h"
#include "window/message_bridge.h"
#include "window/opening_line.h"
#include "window/weak_handler.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// The desktop objects and stores the window controller works with. All outlive it.
struct MainWindowPorts {
    Desktop& desktop;
    Scheduler& scheduler;
    Log& log;
    Launcher& launcher;
    SecureRandom& random;
    Dialogs& dialogs;
};

// The controller of the one workspace window: it owns the window and its web view and answers
// what they ask. It is not a window itself.
class MainWindow final : public WindowDelegate,
                         public WebViewDelegate,
                         public ScriptMessageHandler,
                         public std::enable_shared_from_this<MainWindow> {
public:
    // Builds the window and the web view and starts loading the start page. The window is not
    // shown yet.
    static std::shared_ptr<MainWindow> create(MainWindowPorts ports);

    Window& window() { return *window_; }
    WebView& webView() { return *webView_; }
    LoadingOverlay& loadingOverlay() { return *overlay_; }
    HintPill& hintPill() { return *hint_; }

    // Resolves `path` against the service's base URL and loads it. A path that does not form an
    // address is logged and not loaded.
    void load(std::string_view path);

    // Brings the window forward and opens a workspace page as a measured opening: through the
    // page's own router when the cases overview is showing, by loading it otherwise.
    void open(std::string_view path, const std::string& title);
    // Brings the window forward with the workspace's instruction prompt open.
    void openCommand();

    // Starts an opening: shows the overlay and arms the time limit. A running opening is
    // replaced without being logged.
    void beginLoading(const std::string& title);
    // Ends the running opening with a result; with none running it only hides the overlay.
    void endLoading(const std::string& result);
    bool isOpening() const { return openStart_.has_value(); }

    // Saves the window's frame now rather than after the usual pause.
    void saveFrame();

    // Hands each page request that passed the message checks to whoever serves it.
    std::function<void(const PageRequestKind&)> onPageRequest;

    // WindowDelegate
    bool windowShouldClose() override;
    void windowDidChangeFrame(const Rect& frame) override;

    // ScriptMessageHandler
    void didReceiveScriptMessage(const ScriptMessage& message) override;

    // WebViewDelegate
    void didStartNavigation() override;
    void didReceiveRedirect() override;
    void didCommitNavigation() override;
    void didFinishNavigation() override;
    void didFailNavigation(bool provisional, const NavigationError& error) override;
    void contentProcessDidTerminate() override;
    PolicyAnswer decidePolicy(const NavigationAction& action) override;
    PolicyAnswer decidePolicy(const NavigationResponse& response) override;
    void newWindowRequested(const std::optional<std::string>& url) override;
    void downloadNeedsDestination(DownloadId id, const std::string& suggestedName, DestinationAnswer answer) override;
    void downloadCreatedDestination(DownloadId id) override;
    void downloadFinished(DownloadId id, const DownloadLength& length) override;
    void downloadFailed(DownloadId id, const std::string& message) override;

    // Signs in through the system browser from a sign-in address of the service.
    void startSystemLogin(const std::string& next);
    // The identity flow came back to the application with this address. Without a sign-in of
    // ours under way it is dropped: otherwise any program could sign the window into an account
    // of its choosing.
    void handleSignInCallback(const std::string& address);
    bool isSigningIn() const { return pkce_.has_value(); }

private:
    explicit MainWindow(MainWindowPorts ports);
    void finishCreation();
    Language language() const;

    void openingLimitReached();
    void logOpen(const std::string& result);
    void trace(const std::string& event);
    void pollReady(int attempt);
    void pollReady(int attempt, std::uint64_t serial);
    void pageReady();
    void showOffline(const std::string& message);
    void runAuthSession(const std::string& startAddress);
    void handOff(const std::string& url);
    // Logs an address that no application of the desktop took.
    void noteLaunch(const std::string& address, const LaunchFailure& failure);
    void refuse(const std::string& url);

    MainWindowPorts ports_;
    std::shared_ptr<WeakHandler> messageHandler_;
    std::unique_ptr<WebView> webView_;
    std::unique_ptr<Window> window_;
    std::shared_ptr<FrameAutosave> frameAutosave_;
    std::shared_ptr<LoadingOverlay> overlay_;
    std::shared_ptr<HintPill> hint_;

    // The running opening; none while idle.
    std::optional<TimePoint> openStart_;
    std::chrono::system_clock::time_point openStartWall_;
    std::string openTitle_;
    OpeningWay openWay_ = OpeningWay::Loaded;
    std::shared_ptr<Cancellable> openLimit_;
    // Counts openings, so that a router answer meant for an earlier one is recognised.
    std::uint64_t openingSerial_ = 0;
    // Set by a failed load until the engine reports that same load finished.
    bool failedLoadFinishing_ = false;
    // Downloads in flight: the file each goes to, and whether the engine has created it yet.
    // Until it has, whatever stands at that name is not the download's own.
    struct DownloadTarget {
        std::filesystem::path file;
        bool created = false;
    };
    std::map<DownloadId, DownloadTarget> downloadTargets_;
    std::set<DownloadId> openAfterDownload_;
    std::set<DownloadId> cancelledDownloads_;

    // The proof key of the sign-in under way, if any. A callback names no sign-in, so every
    // sign-in started while one is under way shares its key: whichever the browser finishes
    // is redeemed with the verifier its ticket was issued for.
    std::optional<PkcePair> pkce_;
    std::shared_ptr<Cancellable> pkceExpiry_;
    // Read once: a changed setting applies at the next start.
    bool tracing_ = false;
};

} // namespace orvanta
