#pragma once

#include "linux/gtk_overlay_views.h"
#include "ports/window.h"

#include <gtk/gtk.h>

#include <memory>

namespace orvanta::gtk {

// A GtkApplicationWindow whose content is an overlay: the web view at the back, with room for
// the window's own layers above it.
class GtkAppWindow final : public Window {
public:
    GtkAppWindow(GtkApplication* application, const WindowStyle& style, GtkWidget* content);
    ~GtkAppWindow() override;
    GtkAppWindow(const GtkAppWindow&) = delete;
    GtkAppWindow& operator=(const GtkAppWindow&) = delete;

    GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }
    GtkOverlay* overlay() const { return GTK_OVERLAY(overlay_); }

    void setDelegate(std::weak_ptr<WindowDelegate> delegate) override { delegate_ = std::move(delegate); }
    void present() override;
    void hide() override;
    bool isKey() const override;
    Rect frame() const override;
    void setFrame(const Rect& frame) override;
    void centre() override;
    LoadingOverlayView& loadingOverlay() override { return *loadingOverlay_; }
    HintPillView& hintPill() override { return *hintPill_; }
    ContentSnapshot saveContentSnapshot(const std::filesystem::path& file) override;

private:
    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean onConfigure(GtkWidget*, GdkEvent*, gpointer self);

    GtkWidget* window_ = nullptr;
    GtkWidget* overlay_ = nullptr;
    std::unique_ptr<GtkLoadingOverlayView> loadingOverlay_;
    std::unique_ptr<GtkHintPillView> hintPill_;
    std::weak_ptr<WindowDelegate> delegate_;
    Rect lastFrame_ {};
    // The place last asked for, which stands for the window's own where the compositor places
    // windows and tells no client where (Wayland).
    int placeAskedForX_ = 0;
    int placeAskedForY_ = 0;
};

} // namespace orvanta::gtk
