#pragma once

#include "linux/web_context.h"
#include "ports/desktop.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace orvanta::gtk {

class GtkDesktop final : public Desktop {
public:
    // `sandboxed` is asked once, when the engine's context is made: whether its web processes
    // run in the engine's sandbox.
    GtkDesktop(GtkApplication* application, WebDataFolders folders, std::function<bool()> sandboxed);
    ~GtkDesktop() override;
    GtkDesktop(const GtkDesktop&) = delete;
    GtkDesktop& operator=(const GtkDesktop&) = delete;

    std::unique_ptr<WebView> makeWebView(const WebViewConfig& config) override;
    std::unique_ptr<Window> makeWindow(const WindowStyle& style, WebView& content) override;
    void quit() override;

    // The cookies of the web view's persistent website data, the ones the pages sign in with.
    WebKitCookieManager* cookieManager();

private:
    WebKitWebContext* context();

    GtkApplication* application_;
    WebDataFolders folders_;
    std::function<bool()> sandboxed_;
    WebKitWebContext* context_ = nullptr;
};

// Keeps the toolkit, and with it the pages' colour scheme, on its light variant whatever the
// desktop prefers.
void preferLightAppearance();

} // namespace orvanta::gtk
