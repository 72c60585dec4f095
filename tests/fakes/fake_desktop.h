#pragma once

#include "platform/desktop.h"

#include <memory>
#include <string>
#include <vector>

namespace orvanta::testing {

// One journal for all fakes of a desktop, so tests can assert the order of calls across them.
using Journal = std::vector<std::string>;

class FakeWebView final : public WebView {
public:
    FakeWebView(WebViewConfig config, Journal& journal)
        : config(std::move(config))
        , journal_(journal)
    {
    }

    WebViewConfig config;
    std::vector<LoadRequest> loads;
    std::weak_ptr<WebViewDelegate> delegate;

    void setDelegate(std::weak_ptr<WebViewDelegate> d) override { delegate = std::move(d); }
    void load(const LoadRequest& request) override
    {
        loads.push_back(request);
        journal_.push_back("load " + request.url);
    }
    std::string currentUrl() const override { return loads.empty() ? std::string() : loads.back().url; }
    bool isLoading() const override { return false; }
    std::string userAgent() const override { return "Engine/1.0 " + config.userAgentSuffix; }

    // A page posts a message; it reaches whatever the web view was configured with.
    void postMessage(const std::string& frameHost, nlohmann::json body)
    {
        if (config.messageHandler) config.messageHandler->didReceiveScriptMessage({frameHost, std::move(body)});
    }

private:
    Journal& journal_;
};

class FakeWindow final : public Window {
public:
    FakeWindow(WindowStyle style, Journal& journal)
        : style(std::move(style))
        , journal_(journal)
    {
        currentFrame = {0, 0, this->style.contentSize.width, this->style.contentSize.height};
    }

    WindowStyle style;
    Rect currentFrame;
    Size screen{1920, 1080};
    bool visible = false;
    bool key = false;
    std::weak_ptr<WindowDelegate> delegate;

    void setDelegate(std::weak_ptr<WindowDelegate> d) override { delegate = std::move(d); }
    void present() override
    {
        visible = key = true;
        journal_.push_back("present");
    }
    void hide() override
    {
        visible = key = false;
        journal_.push_back("hide");
    }
    bool isVisible() const override { return visible; }
    bool isKey() const override { return key; }
    Rect frame() const override { return currentFrame; }
    void setFrame(const Rect& frame) override
    {
        currentFrame = frame;
        journal_.push_back("setFrame");
    }
    void centre() override
    {
        currentFrame.x = (screen.width - currentFrame.width) / 2;
        currentFrame.y = (screen.height - currentFrame.height) / 2;
        journal_.push_back("centre");
    }

    // What the desktop does when the user clicks the close button: it closes unless told not to.
    void userClicksClose()
    {
        auto d = delegate.lock();
        if (!d || d->windowShouldClose()) visible = key = false;
    }
    // The user moves or resizes the window.
    void userMovesTo(const Rect& frame)
    {
        currentFrame = frame;
        if (auto d = delegate.lock()) d->windowDidChangeFrame(frame);
    }

private:
    Journal& journal_;
};

class FakeDesktop final : public Desktop {
public:
    Journal journal;
    FakeWebView* webView = nullptr;
    FakeWindow* window = nullptr;

    std::unique_ptr<WebView> makeWebView(const WebViewConfig& config) override
    {
        journal.push_back("makeWebView");
        auto view = std::make_unique<FakeWebView>(config, journal);
        webView = view.get();
        return view;
    }
    std::unique_ptr<Window> makeWindow(const WindowStyle& style, WebView&) override
    {
        journal.push_back("makeWindow");
        auto made = std::make_unique<FakeWindow>(style, journal);
        window = made.get();
        return made;
    }
};

} // namespace orvanta::testing
