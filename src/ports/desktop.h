#pragma once

#include "ports/web_view.h"
#include "ports/window.h"

#include <memory>

namespace orvanta {

// Makes the desktop's own objects for the core.
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual std::unique_ptr<WebView> makeWebView(const WebViewConfig& config) = 0;
    // The window's content shows `content`, with room above it for the window's own layers.
    virtual std::unique_ptr<Window> makeWindow(const WindowStyle& style, WebView& content) = 0;
    // Ends the application as the desktop ends one: the delegate's applicationWillTerminate comes
    // on the way out. Returns at once; the end follows from the main loop.
    virtual void quit() = 0;
};

} // namespace orvanta
