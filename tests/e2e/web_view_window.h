#pragma once

#include "linux/gtk_web_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>

namespace e2e {

// The WebKitGTK adapter's view in a window of its own, shown at a size where a click in the
// middle of it lands on the page, on an ephemeral context so that no test sees another's cookies
// or caches.
class WebViewWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gtk_init(nullptr, nullptr); }

    // A configuration that names the message channel and the agent the test pages look for.
    static orvanta::WebViewConfig testConfig(std::shared_ptr<orvanta::ScriptMessageHandler> handler)
    {
        orvanta::WebViewConfig config;
        config.messageChannel = "orvanta";
        config.messageHandler = std::move(handler);
        // As the application sets it.
        config.messageLimit = 64 * 1024;
        config.userAgentSuffix = "Test/1";
        return config;
    }

    // Makes the view with `config` and shows it in a window; `delegate` is set before any load.
    void showWebView(const orvanta::WebViewConfig& config, std::shared_ptr<orvanta::WebViewDelegate> delegate)
    {
        context = webkit_web_context_new_ephemeral();
        view = std::make_unique<orvanta::gtk::GtkWebView>(context, config);
        view->setDelegate(delegate);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        gtk_container_add(GTK_CONTAINER(window), view->widget());
        gtk_widget_show_all(window);
    }

    void TearDown() override
    {
        // The view before its window and context, which its engine view still uses.
        view.reset();
        if (window != nullptr) gtk_widget_destroy(window);
        if (context != nullptr) g_object_unref(context);
    }

    WebKitWebContext* context = nullptr;
    GtkWidget* window = nullptr;
    std::unique_ptr<orvanta::gtk::GtkWebView> view;
};

} // namespace e2e
