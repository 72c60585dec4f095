#include "window/main_window.h"

#include "config/config.h"
#include "config/contract.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"
#include "window/window_constants.h"

namespace orvanta {

namespace K = MainWindowConstants;

std::shared_ptr<MainWindow> MainWindow::create(MainWindowPorts ports)
{
    std::shared_ptr<MainWindow> controller(new MainWindow(ports));
    controller->finishCreation();
    return controller;
}

MainWindow::MainWindow(MainWindowPorts ports)
    : ports_(ports)
    , messageHandler_(std::make_shared<WeakHandler>())
{
    WebViewConfig config;
    config.userAgentSuffix = std::string(K::userAgentPrefix) + Config::version();
    config.elementFullScreen = true;
    config.javaScript = true;
    config.messageChannel = std::string(Contract::messageChannel);
    config.messageHandler = messageHandler_;
    config.underPageColour = K::background;
    config.inspectable = settings::boolValue(Config::settings(), SettingsKey::inspectable);
    webView_ = ports_.desktop.makeWebView(config);

    WindowStyle style;
    style.title = std::string(K::title);
    style.contentSize = K::contentSize;
    style.minimumSize = K::minimumSize;
    style.background = K::background;
    style.lightAppearance = true;
    style.resizable = true;
    style.overlay = K::overlayStyle;
    style.pill = K::pillStyle;
    window_ = ports_.desktop.makeWindow(style, *webView_);
    overlay_ = std::make_shared<LoadingOverlay>(window_->loadingOverlay());
    hint_ = std::make_shared<HintPill>(window_->hintPill(), ports_.scheduler);
    tracing_ = Config::environment().variable("ORVANTA_SMOKE_OPEN").has_value() ||
               settings::boolValue(Config::settings(), SettingsKey::traceOpen);
}

Language MainWindow::language() const
{
    return languageFor(Config::environment().preferredLanguages());
}

// Runs once the controller is owned, so that it can hand itself out as a (weak) delegate.
void MainWindow::finishCreation()
{
    window_->setDelegate(weak_from_this());
    window_->centre();
    frameAutosave_ = std::make_shared<FrameAutosave>(Config::windowState(), ports_.scheduler,
                                                     std::string(K::frameAutosaveName), K::minimumSize);
    // A frame saved by an earlier run wins over the centred first placement.
    if (const auto saved = frameAutosave_->saved()) window_->setFrame(*saved);

    webView_->setDelegate(weak_from_this());
    messageHandler_->target = weak_from_this();

    load(Contract::startPage);
}

void MainWindow::load(std::string_view path)
{
    const auto address = Config::base().resolve(path);
    if (!address) {
        ports_.log.line("Orvanta Laden: keine gültige Adresse, nicht geladen: " + std::string(path));
        return;
    }
    webView_->load(LoadRequest{address->str(), K::loadTimeout});
}

void MainWindow::saveFrame()
{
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
    const auto request = decodePageMessage(message, Config::serviceHost());
    if (std::holds_alternative<PageRequest::Ignore>(request)) return;
    if (const auto* opened = std::get_if<PageRequest::Opened>(&request)) {
        endLoading(opened->ok ? "Vorgang offen" : "Seite meldet: nicht geöffnet");
        return;
    }
    if (onPageRequest) onPageRequest(request);
}

} // namespace orvanta
