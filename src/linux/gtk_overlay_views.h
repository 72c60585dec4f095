/*
 * Builds a loading panel and a hint pill on top of a GtkOverlay, both changed through their ports'
 * setters; the panel's signal handlers and fade timer hold a plain pointer to its view, so its
 * destructor detaches them.
 */
#pragma once

#include "ports/overlay_views.h"
#include "ports/window.h"

#include <gtk/gtk.h>

namespace orvanta::gtk {

// The loading overlay: a custom-drawn panel over the web view with a spinner and a label.
class GtkLoadingOverlayView final : public LoadingOverlayView {
public:
    GtkLoadingOverlayView(GtkOverlay* container, const LoadingOverlayStyle& style);
    ~GtkLoadingOverlayView() override;
    GtkLoadingOverlayView(const GtkLoadingOverlayView&) = delete;
    GtkLoadingOverlayView& operator=(const GtkLoadingOverlayView&) = delete;

    void setText(const std::string& text) override;
    void setSpinning(bool spinning) override;
    void setHidden(bool hidden) override;
    void setAlpha(double alpha) override;
    // A setAlpha, a further fadeOut or the destructor ends a running fade and drops its done
    // uncalled.
    void fadeOut(Duration duration, std::function<void()> done) override;
    void setTakesClicks(bool takesClicks) override;

private:
    static gboolean onDraw(GtkWidget* widget, cairo_t* cairo, gpointer self);
    static void onStyleUpdated(GtkWidget* label, gpointer self);
    static gboolean onFadeStep(gpointer self);
    static void applyInputShape(GtkWidget* root, gpointer self);
    void stopFade();

    GtkOverlay* container_;
    LoadingOverlayStyle style_;
    GtkWidget* root_;
    GtkWidget* spinner_;
    GtkWidget* label_;
    bool takesClicks_ = false;
    guint fadeSource_ = 0;
    gint64 fadeStart_ = 0;
    // In microseconds and at least 1, since each fade step divides by it.
    gint64 fadeLength_ = 0;
    // Opacity when the fade began: from 0.8, halfway through the time, the ease-out leaves 0.8 *
    // 0.25 = 0.2.
    double fadeFrom_ = 1.0;
    std::function<void()> fadeDone_;
};

// The hint pill: a dark-green rounded label near the top that never takes clicks.
class GtkHintPillView final : public HintPillView {
public:
    GtkHintPillView(GtkOverlay* container, const HintPillStyle& style);

    void setText(const std::string& text) override;
    void setHidden(bool hidden) override;
    void announce(const std::string& text) override;

private:
    // Stays hidden after construction, which shows only the label inside, until setHidden(false).
    GtkWidget* root_;
    GtkWidget* label_;
};

} // namespace orvanta::gtk
