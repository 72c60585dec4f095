#pragma once

#include "config/config.h"
#include "config/run_options.h"

#include "ports/desktop.h"
#include "ports/dialogs.h"
#include "ports/environment.h"
#include "ports/launcher.h"
#include "ports/log.h"
#include "ports/pointer_devices.h"
#include "ports/scheduler.h"
#include "ports/secure_random.h"
#include "ports/settings.h"
#include "window/downloads.h"
#include "window/frame_autosave.h"
#include "window/hint_pill.h"
#include "window/load_failures.h"
#include "window/loading_overlay.h"
#include "window/message_bridge.h"
#include "window/navigation.h"
#include "window/openings.h"
#include "window/page_dialogs.h"
#include "window/system_sign_in.h"
#include "window/weak_handler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// The desktop objects and stores the window controller works with. All outlive it.
struct MainWindowParts {
    // Which service and which language.
    const Config& config;
    // The user settings: whether the page can be inspected, the openings' timings, the download
    // folder chosen in the save dialog.
    Settings& settings;
    // The window's remembered frame.
    Settings& windowState;
    // The session's languages, for spell checking, and its way of writing paths.
    const Environment& environment;
    Desktop& desktop;
    Scheduler& scheduler;
    Log& log;
    Launcher& launcher;
    SecureRandom& random;
    Dialogs& dialogs;
    // Whether a touchpad or a touch screen is there to swipe with.
    PointerDevices& pointers;
    // What benchmarks and tests told this run.
    RunOptions options {};
};

// The controller of the one workspace window: it owns the window and its web view and answers
// what they ask, each question by the role it belongs to: the openings, the navigation, the
// failed loads, the downloads, the sign-in in the system browser and the page's dialogs and
// permissions. It is not a window itself.
class MainWindow final : public WindowDelegate,
                         public WebViewDelegate,
                         public ScriptMessageHandler,
                         public std::enable_shared_from_this<MainWindow> {
public:
    // Builds the window and the web view and starts loading the start page. The window is not
    // shown yet.
    static std::shared_ptr<MainWindow> create(MainWindowParts parts);

    Window& window() { return *window_; }
    // The page, for the work that runs in it (the bank reconciliation, the contacts import). It is
    // the window's: a hold on it goes with the window.
    std::weak_ptr<WebView> page() { return std::shared_ptr<WebView>(shared_from_this(), webView_.get()); }
    LoadingOverlay& loadingOverlay() { return *overlay_; }
    HintPill& hintPill() { return *hint_; }

    // Resolves `path` against the service's base URL and loads it. A path that does not form an
    // address is logged and not loaded.
    void load(std::string_view path) { openings_->load(path); }

    // Brings the window forward and opens a workspace page as a measured opening: through the
    // page's own router when the cases overview is showing, by loading it otherwise. Only the
    // service's own pages open here: another host's goes to the browser, anything else nowhere.
    // A page dialog that is up is closed first, as cancelled: the page can go nowhere while its
    // script waits on it.
    void open(std::string_view path, const std::string& title);
    // Brings the window forward with the workspace's instruction prompt open.
    void openCommand();

    // The page's history and reload; with nothing in that direction, or nothing loaded, they do
    // nothing.
    void goBack();
    void goForward();
    void reload();
    // The page zoom, a step up or down within its limits, or back to the engine's default.
    void zoomIn();
    void zoomOut();
    void zoomReset();

    // Starts an opening: shows the overlay and arms the time limit. A running opening is
    // replaced without being logged.
    void beginLoading(const std::string& title) { openings_->begin(title); }
    // Ends the running opening with a result; with none running it only hides the overlay.
    void endLoading(OpeningResult result) { openings_->end(result); }
    bool isOpening() const { return openings_->isRunning(); }

    // The service answered, or the desktop reports the network back: an offline page showing
    // gives way to the start page, tried at most once every few seconds.
    void serviceReachable();
    bool showsOfflinePage() const { return failures_->showsOfflinePage(); }

    // Saves the window's frame now rather than after the usual pause.
    void saveFrame();

    // Hands each page action that passed the message checks to whoever serves it.
    std::function<void(const PageActionKind&)> onPageAction;
    // Runs once, when the engine has started the first page's load, its request on the way, or
    // has failed it before; for the launch's work that the first page does not need.
    std::function<void()> onFirstLoadStarted;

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
    void scriptDialogRequested(const ScriptDialogRequest& request, ScriptDialogReply reply) override;
    void fileChooserRequested(const FileChooserRequest& request, FileChooserReply reply) override;
    bool permissionRequested(const PermissionRequest& request, PermissionReply reply) override;

    // Signs in through the system browser from a sign-in address of the service; a running
    // opening ends, as the page stays where it is.
    void startSystemLogin(const std::string& next) { signIn_->start(next); }
    // The identity flow came back to the application with this address. Without a sign-in of
    // ours under way it is dropped: otherwise any program could sign the window into an account
    // of its choosing.
    void handleSignInCallback(const std::string& address) { signIn_->handleCallback(address); }
    bool isSigningIn() const { return signIn_->isUnderWay(); }

private:
    // Closes the page's dialog that is up, and ends a page that loops its dialogs, so that an
    // opening is not held up by the page's script.
    void goAheadOfPage();
    // Ends the page whose script holds the window, and makes the last opening again.
    void leaveHeldPage();
    explicit MainWindow(MainWindowParts parts);
    void finishCreation();
    void firstLoadStarted();
    // Switches the spelling on once, when the first load has ended, either way.
    void firstLoadEnded();

    MainWindowParts parts_;
    std::shared_ptr<WeakHandler> messageHandler_;
    std::unique_ptr<WebView> webView_;
    std::unique_ptr<Window> window_;
    std::shared_ptr<FrameAutosave> frameAutosave_;
    std::shared_ptr<LoadingOverlay> overlay_;
    std::shared_ptr<HintPill> hint_;

    // The roles come after what they work with, so that they go first. Only the controller holds
    // them; their late answers and timers hold them weakly, and do nothing once they are gone.
    std::shared_ptr<Openings> openings_;
    std::shared_ptr<Downloads> downloads_;
    std::shared_ptr<SystemSignIn> signIn_;
    std::shared_ptr<Navigation> navigation_;
    std::shared_ptr<LoadFailures> failures_;
    std::unique_ptr<PageDialogs> pageDialogs_;
    // The opening asked for last, to be made again when the page's script held it up.
    std::function<void(Openings&)> lastOpening_;
    bool spellingAsked_ = false;
};

} // namespace orvanta
