#pragma once

#include "linux/gtk_web_view_downloads.h"
#include "linux/gtk_web_view_loads.h"
#include "linux/gtk_web_view_page_requests.h"
#include "linux/gtk_web_view_policy.h"
#include "linux/gtk_web_view_scripts.h"
#include "ports/web_view.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace orvanta::gtk {

// The WebKitGTK web view behind the core's WebView. It builds the engine's view and forwards to
// one object for each of the engine's concerns: the loads, the navigation policy, the downloads,
// the page's dialogs and permissions, and the scripts with the message relay. Each connects its
// own signals and lets them go when it ends.
class GtkWebView final : public WebView {
public:
    GtkWebView(WebKitWebContext* context, const WebViewConfig& config);
    ~GtkWebView() override;
    GtkWebView(const GtkWebView&) = delete;
    GtkWebView& operator=(const GtkWebView&) = delete;

    GtkWidget* widget() const { return GTK_WIDGET(view_); }

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) override { delegate_ = std::move(delegate); }
    void load(const LoadRequest& request) override { loads_.load(request); }
    void loadHtml(const std::string& html) override;
    void reload() override;
    void endContentProcess() override;
    void setBackForwardGestures(bool on) override;
    void setSpellCheckingLanguages(const std::vector<std::string>& languages) override;
    void goBack() override;
    void goForward() override;
    double zoomLevel() const override;
    void setZoomLevel(double level) override;
    DownloadId download(const std::string& url) override { return downloads_.download(url); }
    void evaluate(const std::string& script, ScriptCompletion completion) override
    {
        scripts_.evaluate(script, std::move(completion));
    }
    void callAsync(const std::string& body, const nlohmann::json& arguments, ScriptCompletion completion) override
    {
        scripts_.callAsync(body, arguments, std::move(completion));
    }
    std::string currentUrl() const override;
    bool isLoading() const override;

private:
    // Set after the view is built; the concerns below read it at each event.
    std::weak_ptr<WebViewDelegate> delegate_;
    WebKitWebView* view_;
    // After the view they work with, so that they go first. Each holds what it connected to for
    // as long as it holds the connections. The scripts come before the policy, so that the relay
    // is the first of the page's scripts.
    GtkWebViewLoads loads_;
    GtkWebViewScripts scripts_;
    GtkWebViewPolicy policy_;
    GtkWebViewDownloads downloads_;
    GtkWebViewPageRequests pageRequests_;
};

} // namespace orvanta::gtk
