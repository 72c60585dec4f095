#include "window/main_window.h"

#include "config/config.h"
#include "config/contract.h"
#include "config/log_text.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"
#include "window/open_target.h"
#include "window/spelling.h"
#include "window/weak_call.h"
#include "window/window_constants.h"

#include <utility>

namespace orvanta {

namespace {

namespace K = MainWindowConstants;

} // namespace

std::shared_ptr<MainWindow> MainWindow::create(MainWindowParts parts)
{
    std::shared_ptr<MainWindow> controller(new MainWindow(parts));
    controller->finishCreation();
    return controller;
}

MainWindow::MainWindow(MainWindowParts parts)
    : parts_(parts)
    , messageHandler_(std::make_shared<WeakHandler>())
{
    WebViewConfig config;
    config.userAgentSuffix = std::string(K::userAgentPrefix) + Config::version();
    config.elementFullScreen = true;
    config.javaScript = true;
    // The swipes cost the memory of a window-sized picture for every page left behind in the
    // history (measured over 440 openings: about 270 MB more than without them), so they are on
    // only while a device that swipes is there to use them.
    config.backForwardGestures = parts_.pointers.canSwipe();
    config.messageChannel = std::string(Contract::messageChannel);
    config.messageHandler = messageHandler_;
    config.messageLimit = pageMessageLimit;
    config.underPageColour = K::background;
    config.inspectable = settings::boolValue(parts_.settings, SettingsKey::inspectable);
    config.mockCaptureDevices = parts_.options.mockCaptureDevices;
    webView_ = parts_.desktop.makeWebView(config);

    WindowStyle style;
    style.title = std::string(K::title);
    style.contentSize = K::contentSize;
    style.minimumSize = K::minimumSize;
    style.background = K::background;
    style.lightAppearance = true;
    style.resizable = true;
    style.overlay = K::overlayStyle;
    style.pill = K::pillStyle;
    window_ = parts_.desktop.makeWindow(style, *webView_);
    overlay_ = std::make_shared<LoadingOverlay>(window_->loadingOverlay());
    hint_ = std::make_shared<HintPill>(window_->hintPill(), parts_.scheduler);

    openings_ = std::make_shared<Openings>(Openings::Parts {parts_.config, parts_.settings, parts_.scheduler,
                                                            parts_.log, *window_, *webView_, *overlay_, *hint_,
                                                            parts_.options.traceOpenings});
    downloads_ = std::make_shared<Downloads>(Downloads::Parts {parts_.config, parts_.settings, parts_.environment,
                                                               parts_.dialogs, parts_.launcher, parts_.log, *webView_});
    signIn_ = std::make_shared<SystemSignIn>(SystemSignIn::Parts {parts_.config, *webView_, *window_, parts_.scheduler,
                                                                  parts_.random, parts_.launcher, parts_.log,
                                                                  into(openings_, &Openings::end)});
    navigation_ = std::make_shared<Navigation>(
        Navigation::Parts {parts_.config, parts_.launcher, parts_.log, parts_.scheduler, *webView_,
                           into(downloads_, &Downloads::downloadAndOpen), into(signIn_, &SystemSignIn::start)});
    failures_ = std::make_shared<LoadFailures>(
        LoadFailures::Parts {parts_.config, *webView_, parts_.scheduler, into(openings_, &Openings::load),
                             into(openings_, &Openings::end), into(navigation_, &Navigation::handOff)});
    // Called only while the controller owns the page dialogs; the step it queues holds the
    // controller weakly.
    auto pageHoldsOpening = [this] {
        parts_.scheduler.after(Duration {0}, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->leaveHeldPage();
        });
    };
    pageDialogs_ = std::make_unique<PageDialogs>(
        PageDialogs::Parts {parts_.config, parts_.dialogs, parts_.scheduler, parts_.log, pageHoldsOpening});
}

// Runs once the controller is owned, so that it can hand itself out as a (weak) delegate.
void MainWindow::finishCreation()
{
    window_->setDelegate(weak_from_this());
    window_->centre();
    frameAutosave_ = std::make_shared<FrameAutosave>(parts_.windowState, parts_.scheduler,
                                                     std::string(K::frameAutosaveName), K::minimumSize);
    // A frame saved by an earlier run wins over the centred first placement.
    if (const auto saved = frameAutosave_->saved()) window_->setFrame(*saved);

    webView_->setDelegate(weak_from_this());
    messageHandler_->target = weak_from_this();
    parts_.pointers.setOnChanged([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->webView_->setBackForwardGestures(self->parts_.pointers.canSwipe());
    });

    load(Contract::startPage);
}

void MainWindow::open(std::string_view path, const std::string& title)
{
    // Decided before anything is shown: a reference that is not the service's own page neither
    // raises the window nor starts an opening, and leaves the page and its dialogs as they are.
    const auto target = decideOpenTarget(parts_.config.base(), path);
    if (const auto* browser = std::get_if<OpenTarget::InBrowser>(&target)) {
        navigation_->handOff(browser->url);
        return;
    }
    if (std::holds_alternative<OpenTarget::Refused>(target)) {
        parts_.log.line("Orvanta öffnen: keine Seite des Dienstes, nicht geöffnet: " + logText(path));
        return;
    }
    lastOpening_ = [path = std::string(path), title](Openings& openings) { openings.open(path, title); };
    goAheadOfPage();
    openings_->open(path, title);
}

void MainWindow::openCommand()
{
    // The prompt is the page's own: its script cannot run while a dialog holds it.
    lastOpening_ = [](Openings& openings) { openings.openCommand(); };
    goAheadOfPage();
    openings_->openCommand();
}

void MainWindow::goAheadOfPage()
{
    navigation_->userOpened();
    // The page's dialogs are answered at once, but a script that loops them never returns, and
    // nothing else reaches the page while it runs: its content process goes.
    if (pageDialogs_->pageLooping()) {
        webView_->endContentProcess();
        pageDialogs_->pageLeft();
    }
    pageDialogs_->openingBegins();
}

void MainWindow::leaveHeldPage()
{
    webView_->endContentProcess();
    pageDialogs_->pageLeft();
    if (lastOpening_) lastOpening_(*openings_);
}

void MainWindow::saveFrame()
{
    // Writes a pending frame without waiting for the delay; the timer holds the autosave weakly
    // and would write nothing once that is gone.
    frameAutosave_->flush();
}

bool MainWindow::windowShouldClose()
{
    // Closing only hides: the page, its history and its session stay alive for the next showing.
    window_->hide();
    return false;
}

void MainWindow::windowDidChangeFrame(const Rect& frame)
{
    frameAutosave_->frameChanged(frame);
}

void MainWindow::didReceiveScriptMessage(const ScriptMessage& message)
{
    const auto action = decodePageMessage(message, parts_.config.serviceHost());
    if (std::holds_alternative<PageAction::Ignore>(action)) return;
    if (const auto* tooLong = std::get_if<PageAction::TooLong>(&action)) {
        parts_.log.line(tooLongMessageLine(*tooLong));
        return;
    }
    if (const auto* opened = std::get_if<PageAction::Opened>(&action)) {
        openings_->pageReported(opened->ok);
        return;
    }
    if (onPageAction) onPageAction(action);
}

void MainWindow::didStartNavigation()
{
    openings_->loadStarted();
    firstLoadStarted();
}

void MainWindow::firstLoadStarted()
{
    if (!onFirstLoadStarted) return;
    // The callback is taken out and cleared before it runs, so it runs once even if its work
    // starts another load and leads back here. The explicit nullptr is needed because moving from
    // a callable need not leave it empty.
    const auto work = std::move(onFirstLoadStarted);
    onFirstLoadStarted = nullptr;
    work();
}

void MainWindow::didReceiveRedirect()
{
    openings_->loadRedirected();
}

void MainWindow::didCommitNavigation()
{
    pageDialogs_->pageLeft();
    openings_->loadCommitted();
    failures_->loadCommitted();
}

void MainWindow::serviceReachable()
{
    failures_->serviceReachable();
}

void MainWindow::didFinishNavigation()
{
    openings_->loadFinished();
    firstLoadEnded();
}

void MainWindow::firstLoadEnded()
{
    if (spellingAsked_) return;
    spellingAsked_ = true;
    // The engine reads the dictionaries on the main thread, for as long as a tenth of a second,
    // which at the start would hold back the web process it is starting and the page's first
    // answers. A page cannot be typed into before it has loaded, nor the offline page before
    // the failed load that brings it, so the spelling comes once the first load has ended, or
    // just after, leaving the engine's own steps of that moment to go first.
    parts_.scheduler.after(Duration {0}, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->webView_->setSpellCheckingLanguages(
                spellCheckingLanguages(self->parts_.environment.preferredLanguages()));
        }
    });
}

void MainWindow::didFailNavigation(bool provisional, const NavigationError& error)
{
    // The openings hear of the failure first, because the failure handling may end the opening and
    // load the offline page. A provisional time-out, for example, ends it with NoConnection and
    // then shows that page.
    openings_->loadFailed(provisional, error);
    failures_->loadFailed(provisional, error);
    // A load can fail without a reported start; the waiting callback runs then too, and a callback
    // that has already run is not repeated.
    firstLoadStarted();
}

void MainWindow::contentProcessDidTerminate()
{
    // Told before the failure handling, which reloads the page at once.
    openings_->contentProcessEnded();
    failures_->contentProcessEnded();
}

PolicyAnswer MainWindow::decidePolicy(const NavigationAction& action)
{
    return navigation_->decidePolicy(action);
}

PolicyAnswer MainWindow::decidePolicy(const NavigationResponse& response)
{
    return navigation_->decidePolicy(response);
}

void MainWindow::newWindowRequested(const std::optional<std::string>& url)
{
    navigation_->newWindowRequested(url);
}

void MainWindow::downloadNeedsDestination(DownloadId id, const std::string& suggestedName, DestinationAnswer answer)
{
    downloads_->needsDestination(id, suggestedName, std::move(answer));
}

void MainWindow::downloadCreatedDestination(DownloadId id)
{
    downloads_->createdDestination(id);
}

void MainWindow::downloadFinished(DownloadId id, const DownloadLength& length)
{
    // A finished report can still end as a failure: with 1000 bytes announced and 600 received,
    // the file is removed if the engine created it, and an alert is shown unless the user had
    // cancelled.
    downloads_->finished(id, length);
}

void MainWindow::downloadFailed(DownloadId id, const std::string& message)
{
    downloads_->failed(id, message);
}

void MainWindow::scriptDialogRequested(const ScriptDialogRequest& request, ScriptDialogReply reply)
{
    pageDialogs_->scriptDialogRequested(request, std::move(reply));
}

void MainWindow::fileChooserRequested(const FileChooserRequest& request, FileChooserReply reply)
{
    pageDialogs_->fileChooserRequested(request, std::move(reply));
}

bool MainWindow::permissionRequested(const PermissionRequest& request, PermissionReply reply)
{
    return pageDialogs_->permissionRequested(request, std::move(reply));
}

} // namespace orvanta
