#pragma once

#include "ports/web_view.h"
#include "window/navigation_hints.h"

#include <webkit2/webkit2.h>

#include <map>
#include <set>

namespace orvanta::gtk {

// The WebKitGTK web view behind the core's WebView.
class GtkWebView final : public WebView {
public:
    GtkWebView(WebKitWebContext* context, const WebViewConfig& config);
    ~GtkWebView() override;
    GtkWebView(const GtkWebView&) = delete;
    GtkWebView& operator=(const GtkWebView&) = delete;

    GtkWidget* widget() const { return GTK_WIDGET(view_); }

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) override { delegate_ = std::move(delegate); }
    void load(const LoadRequest& request) override;
    void loadHtml(const std::string& html) override;
    void reload() override;
    void endContentProcess() override;
    void setBackForwardGestures(bool on) override;
    void setSpellCheckingLanguages(const std::vector<std::string>& languages) override;
    void goBack() override;
    void goForward() override;
    double zoomLevel() const override;
    void setZoomLevel(double level) override;
    DownloadId download(const std::string& url) override;
    void evaluate(const std::string& script, ScriptCompletion completion) override;
    void callAsync(const std::string& body, const nlohmann::json& arguments, ScriptCompletion completion) override;
    std::string currentUrl() const override;
    bool isLoading() const override;

private:
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
    static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
    static void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer self);
    static void onCreatedDestination(WebKitDownload* download, gchar* destination, gpointer self);
    static void onDownloadFailed(WebKitDownload* download, GError* error, gpointer self);
    static void onDownloadFinished(WebKitDownload* download, gpointer self);
    static DownloadLength lengthOf(WebKitDownload* download);
    static void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static void onNavigationHint(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static gboolean onLoadTimeout(gpointer self);
    static void onEvaluated(GObject* view, GAsyncResult* result, gpointer completion);
    static void onCalled(GObject* view, GAsyncResult* result, gpointer completion);
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
    static gboolean onRunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
    static gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);

    void installMessageBridge(const WebViewConfig& config);
    void installNavigationHints();
    void installPageRequests(bool mockCaptureDevices);
    DownloadId track(WebKitDownload* download);
    void stopTimeout();

    WebKitWebView* view_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    std::shared_ptr<ScriptMessageHandler> messageHandler_;
    std::weak_ptr<WebViewDelegate> delegate_;
    WebKitWebContext* context_ = nullptr;
    // Downloads of this web view in flight, each with the identity the core knows it by.
    std::map<WebKitDownload*, DownloadId> downloads_;
    std::set<WebKitDownload*> failedDownloads_;
    DownloadId nextDownloadId_ = 1;
    // Which frame the next links and forms navigate, as the pages announced them.
    NavigationHints navigationHints_;
    // The address of the document the main frame shows, from its commit on; the engine's own
    // address already names the next document while that one is still loading.
    std::string committedUri_;
    guint timeoutSource_ = 0;
    bool timedOut_ = false;
    // Whether the engine has begun the load asked for last: a stop before that is lost.
    bool loadStarted_ = false;
    int stopWaits_ = 0;
};

} // namespace orvanta::gtk
