#include "linux/gtk_overlay_views.h"

#include "linux/gtk_css.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvanta::gtk {
namespace {

std::string fontCss(double size, int weight, const Colour& colour)
{
    return "font-size: " + std::to_string(static_cast<int>(size)) + "px; font-weight: " + std::to_string(weight) +
        "; color: " + cssColour(colour) + ";";
}

} // namespace

GtkLoadingOverlayView::GtkLoadingOverlayView(GtkOverlay* container, const LoadingOverlayStyle& style)
    : container_(container)
    , style_(style)
{
    root_ = gtk_event_box_new();
    gtk_widget_set_app_paintable(root_, TRUE);
    g_signal_connect(root_, "draw", G_CALLBACK(onDraw), this);
    // The event box's window comes with its realization; it gets the input shape then.
    g_signal_connect_after(root_, "realize", G_CALLBACK(applyInputShape), this);

    GtkWidget* stack = gtk_box_new(GTK_ORIENTATION_VERTICAL, style.stackSpacing);
    gtk_widget_set_halign(stack, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(stack, GTK_ALIGN_CENTER);
    // Centred, then lifted: a bottom margin of twice the lift moves the centre up by the lift.
    gtk_widget_set_margin_bottom(stack, 2 * style.stackAboveMiddle);
    gtk_widget_set_margin_start(stack, style.stackMinimumInset);
    gtk_widget_set_margin_end(stack, style.stackMinimumInset);

    spinner_ = gtk_spinner_new();
    gtk_widget_set_size_request(spinner_, style.spinnerSize, style.spinnerSize);
    gtk_widget_set_halign(spinner_, GTK_ALIGN_CENTER);
    // The theme draws its spinner from an SVG icon, and the SVG library it loads for that alone
    // holds about 6 MB in this process from the first opening on. The toolkit's own spinner is
    // drawn, and turns the same way.
    addWidgetCss(spinner_, "spinner { -gtk-icon-source: builtin; }");
    label_ = gtk_label_new("");
    addWidgetCss(label_, "label { " + fontCss(style.labelSize, style.labelWeight, style.labelColour) + " }");
    gtk_label_set_justify(GTK_LABEL(label_), GTK_JUSTIFY_CENTER);
    gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label_), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_lines(GTK_LABEL(label_), style.labelMaxLines);
    gtk_label_set_ellipsize(GTK_LABEL(label_), PANGO_ELLIPSIZE_END);
    gtk_widget_set_halign(label_, GTK_ALIGN_CENTER);
    g_signal_connect(label_, "style-updated", G_CALLBACK(onStyleUpdated), this);

    gtk_box_pack_start(GTK_BOX(stack), spinner_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(stack), label_, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(root_), stack);
    gtk_widget_show_all(root_);
    gtk_overlay_add_overlay(container_, root_);

    AtkObject* accessible = gtk_widget_get_accessible(root_);
    atk_object_set_role(accessible, ATK_ROLE_PANEL);
    atk_object_set_role(gtk_widget_get_accessible(label_), ATK_ROLE_STATIC);
}

GtkLoadingOverlayView::~GtkLoadingOverlayView()
{
    stopFade();
    g_signal_handlers_disconnect_by_data(root_, this);
    g_signal_handlers_disconnect_by_data(label_, this);
}

gboolean GtkLoadingOverlayView::onDraw(GtkWidget* widget, cairo_t* cairo, gpointer data)
{
    const Colour& panel = static_cast<GtkLoadingOverlayView*>(data)->style_.panel;
    // Drawn rather than styled, so the panel stays the same whatever the theme.
    cairo_save(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cairo, panel.red / 255.0, panel.green / 255.0, panel.blue / 255.0, panel.alpha);
    cairo_rectangle(cairo, 0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
    cairo_fill(cairo);
    cairo_restore(cairo);
    return FALSE;
}

// The label may wrap but never grows wider than its maximum, which is in pixels. GTK only takes a
// wrapping label's maximum as a count of characters, and gives each the larger of its font's
// character and digit widths; the count is the most of those that fit in the pixels, reckoned
// in Pango's units as GTK does, so that the label never ends up a pixel wider.
void GtkLoadingOverlayView::onStyleUpdated(GtkWidget* label, gpointer data)
{
    const int maxWidth = static_cast<GtkLoadingOverlayView*>(data)->style_.labelMaxWidth;
    PangoContext* context = gtk_widget_get_pango_context(label);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, pango_context_get_font_description(context),
                                                          pango_context_get_language(context));
    const int charWidth = std::max({1, pango_font_metrics_get_approximate_char_width(metrics),
                                    pango_font_metrics_get_approximate_digit_width(metrics)});
    pango_font_metrics_unref(metrics);
    gtk_label_set_max_width_chars(GTK_LABEL(label), std::max(1, maxWidth * PANGO_SCALE / charWidth));
}

void GtkLoadingOverlayView::setText(const std::string& text)
{
    gtk_label_set_text(GTK_LABEL(label_), text.c_str());
    atk_object_set_name(gtk_widget_get_accessible(root_), text.c_str());
}

void GtkLoadingOverlayView::setSpinning(bool spinning)
{
    if (spinning)
        gtk_spinner_start(GTK_SPINNER(spinner_));
    else
        gtk_spinner_stop(GTK_SPINNER(spinner_));
}

void GtkLoadingOverlayView::setHidden(bool hidden)
{
    gtk_widget_set_visible(root_, !hidden);
}

void GtkLoadingOverlayView::setAlpha(double alpha)
{
    stopFade();
    gtk_widget_set_opacity(root_, alpha);
}

void GtkLoadingOverlayView::setTakesClicks(bool takesClicks)
{
    takesClicks_ = takesClicks;
    gtk_overlay_set_overlay_pass_through(container_, root_, !takesClicks);
    applyInputShape(root_, this);
}

// The overlay's pass-through only covers the overlay's own window: the panel's event box has a
// window of its own inside it, which would still take every click (also while the panel fades).
// An empty input shape on that window lets clicks through to the page; none restores it.
void GtkLoadingOverlayView::applyInputShape(GtkWidget* root, gpointer data)
{
    auto* self = static_cast<GtkLoadingOverlayView*>(data);
    GdkWindow* window = gtk_widget_get_window(root);
    if (window == nullptr || !gtk_widget_get_realized(root)) return;
    if (self->takesClicks_) {
        gdk_window_input_shape_combine_region(window, nullptr, 0, 0);
        return;
    }
    cairo_region_t* nothing = cairo_region_create();
    gdk_window_input_shape_combine_region(window, nothing, 0, 0);
    cairo_region_destroy(nothing);
}

void GtkLoadingOverlayView::fadeOut(Duration duration, std::function<void()> done)
{
    stopFade();
    fadeDone_ = std::move(done);
    fadeFrom_ = gtk_widget_get_opacity(root_);
    fadeStart_ = g_get_monotonic_time();
    fadeLength_ = std::max<gint64>(1, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
    // A timer rather than the frame clock, so the fade also ends while the window is hidden.
    fadeSource_ = g_timeout_add(16, onFadeStep, this);
}

gboolean GtkLoadingOverlayView::onFadeStep(gpointer data)
{
    auto* self = static_cast<GtkLoadingOverlayView*>(data);
    const double progress =
        std::min(1.0, double(g_get_monotonic_time() - self->fadeStart_) / double(self->fadeLength_));
    // Ease out, as the desktop's own fades do.
    const double eased = 1.0 - std::pow(1.0 - progress, 2.0);
    gtk_widget_set_opacity(self->root_, self->fadeFrom_ * (1.0 - eased));
    if (progress < 1.0) return G_SOURCE_CONTINUE;
    self->fadeSource_ = 0;
    if (auto done = std::exchange(self->fadeDone_, nullptr)) done();
    return G_SOURCE_REMOVE;
}

void GtkLoadingOverlayView::stopFade()
{
    if (fadeSource_ != 0) g_source_remove(fadeSource_);
    fadeSource_ = 0;
    fadeDone_ = nullptr;
}

GtkHintPillView::GtkHintPillView(GtkOverlay* container, const HintPillStyle& style)
{
    root_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    addWidgetCss(root_,
                 "box { background-color: " + cssColour(style.background) + "; border-radius: " +
                     std::to_string(style.cornerRadius) + "px; padding: " + std::to_string(style.paddingVertical) +
                     "px " + std::to_string(style.paddingHorizontal) + "px; }");
    gtk_widget_set_halign(root_, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(root_, GTK_ALIGN_START);
    gtk_widget_set_margin_top(root_, style.belowTop);
    label_ = gtk_label_new("");
    addWidgetCss(label_, "label { " + fontCss(style.labelSize, style.labelWeight, style.labelColour) + " }");
    gtk_box_pack_start(GTK_BOX(root_), label_, FALSE, FALSE, 0);
    gtk_widget_show(label_);
    gtk_overlay_add_overlay(container, root_);
    gtk_overlay_set_overlay_pass_through(container, root_, TRUE);
    atk_object_set_role(gtk_widget_get_accessible(root_), ATK_ROLE_NOTIFICATION);
}

void GtkHintPillView::setText(const std::string& text)
{
    gtk_label_set_text(GTK_LABEL(label_), text.c_str());
    atk_object_set_name(gtk_widget_get_accessible(root_), text.c_str());
}

void GtkHintPillView::setHidden(bool hidden)
{
    gtk_widget_set_visible(root_, !hidden);
}

void GtkHintPillView::announce(const std::string& text)
{
    // ATK of this desktop has no announcement call: a notification that becomes showing with
    // its text as name is what screen readers speak.
    AtkObject* accessible = gtk_widget_get_accessible(root_);
    atk_object_set_name(accessible, text.c_str());
    atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, TRUE);
}

} // namespace orvanta::gtk
