#pragma once

#include "platform/desktop.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/settings.h"
#include "window/frame_autosave.h"
#include "window/message_bridge.h"
#include "window/weak_handler.h"

#include <functional>
#include <memory>
#include <string_view>

namespace orvanta {

// The desktop objects and stores the window controller works with. All outlive it.
struct MainWindowPorts {
    Desktop& desktop;
    Scheduler& scheduler;
    // Where the window's frame is remembered between runs.
    Settings& windowState;
    Log& log;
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

    // Resolves `path` against the service's base URL and loads it. A path that does not form an
    // address is logged and not loaded.
    void load(std::string_view path);

    // Saves the window's frame now rather than after the usual pause.
    void saveFrame();

    // Hands each page request that passed the message checks to whoever serves it.
    std::function<void(const PageRequestKind&)> onPageRequest;

    // WindowDelegate
    bool windowShouldClose() override;
    void windowDidChangeFrame(const Rect& frame) override;

    // ScriptMessageHandler
    void didReceiveScriptMessage(const ScriptMessage& message) override;

private:
    explicit MainWindow(MainWindowPorts ports);
    void finishCreation();

    MainWindowPorts ports_;
    std::shared_ptr<WeakHandler> messageHandler_;
    std::unique_ptr<WebView> webView_;
    std::unique_ptr<Window> window_;
    std::shared_ptr<FrameAutosave> frameAutosave_;
};

} // namespace orvanta
