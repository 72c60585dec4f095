#include "linux/gtk_window.h"

#include "linux/gtk_css.h"

#include <gdk/gdkx.h>

#include <string>

namespace orvanta::gtk {
namespace {

// Only on X11 does a window know, and choose, its place on the screen. A Wayland compositor places
// windows itself and tells no client where: there GTK's position is the window's own shadow
// margin, which, saved, would take the place of the one an X11 session stored.
bool knowsItsPlace(GtkWidget* window)
{
    return GDK_IS_X11_DISPLAY(gtk_widget_get_display(window));
}

} // namespace

GtkAppWindow::GtkAppWindow(GtkApplication* application, const WindowStyle& style, GtkWidget* content)
{
    window_ = gtk_application_window_new(application);
    // The application keeps the window for the process's life: closing only hides it.
    g_object_ref(window_);
    GtkWindow* window = GTK_WINDOW(window_);
    // The desktop's window list and switcher need the name even where the title bar hides it.
    gtk_window_set_title(window, style.title.c_str());
    gtk_window_set_default_size(window, style.contentSize.width, style.contentSize.height);
    gtk_window_set_resizable(window, style.resizable);

    GdkGeometry hints {};
    hints.min_width = style.minimumSize.width;
    hints.min_height = style.minimumSize.height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    addWidgetCss(window_, "window { background-color: " + cssColour(style.background) + "; }");

    // Back to front: the web view, the loading overlay, the hint pill.
    overlay_ = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay_), content);
    gtk_widget_show(content);
    loadingOverlay_ = std::make_unique<GtkLoadingOverlayView>(GTK_OVERLAY(overlay_), style.overlay);
    hintPill_ = std::make_unique<GtkHintPillView>(GTK_OVERLAY(overlay_), style.pill);
    gtk_container_add(GTK_CONTAINER(window_), overlay_);
    gtk_widget_show(overlay_);

    g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
}

GtkAppWindow::~GtkAppWindow()
{
    g_signal_handlers_disconnect_by_data(window_, this);
    loadingOverlay_.reset();
    hintPill_.reset();
    gtk_widget_destroy(window_);
    g_object_unref(window_);
}

void GtkAppWindow::present()
{
    const guint32 time = gtk_get_current_event_time();
    gtk_window_present_with_time(gtkWindow(), time != GDK_CURRENT_TIME ? time : g_get_monotonic_time() / 1000);
}

void GtkAppWindow::hide()
{
    gtk_widget_hide(window_);
}

bool GtkAppWindow::isKey() const
{
    return gtk_window_is_active(gtkWindow());
}

Rect GtkAppWindow::frame() const
{
    Rect frame;
    if (knowsItsPlace(window_)) {
        gtk_window_get_position(gtkWindow(), &frame.x, &frame.y);
    } else {
        frame.x = placeAskedForX_;
        frame.y = placeAskedForY_;
    }
    gtk_window_get_size(gtkWindow(), &frame.width, &frame.height);
    return frame;
}

void GtkAppWindow::setFrame(const Rect& frame)
{
    // Where the display server places windows itself (Wayland) the position is only a wish.
    placeAskedForX_ = frame.x;
    placeAskedForY_ = frame.y;
    gtk_window_move(gtkWindow(), frame.x, frame.y);
    gtk_window_resize(gtkWindow(), frame.width, frame.height);
}

void GtkAppWindow::centre()
{
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0;
    int height = 0;
    gtk_window_get_size(gtkWindow(), &width, &height);
    placeAskedForX_ = area.x + (area.width - width) / 2;
    placeAskedForY_ = area.y + (area.height - height) / 2;
    gtk_window_move(gtkWindow(), placeAskedForX_, placeAskedForY_);
}

// The content is the overlay with the web view and the layers above it; a menu bar in the
// window is the window's, not the content's.
ContentSnapshot GtkAppWindow::saveContentSnapshot(const std::filesystem::path& file)
{
    const int width = gtk_widget_get_allocated_width(overlay_);
    const int height = gtk_widget_get_allocated_height(overlay_);
    if (!gtk_widget_get_realized(overlay_) || width <= 1 || height <= 1) return ContentSnapshot::Unavailable;
    // In device pixels, as the screen shows it.
    const int scale = gtk_widget_get_scale_factor(overlay_);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return ContentSnapshot::Unavailable;
    }
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* context = cairo_create(surface);
    gtk_widget_draw(overlay_, context);
    cairo_destroy(context);
    const cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    return written == CAIRO_STATUS_SUCCESS ? ContentSnapshot::Saved : ContentSnapshot::NotSaved;
}

gboolean GtkAppWindow::onDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkAppWindow*>(data);
    auto delegate = self->delegate_.lock();
    if (delegate && !delegate->windowShouldClose()) return TRUE;
    // Allowed to close: GTK's own handling goes on and destroys the window.
    return FALSE;
}

gboolean GtkAppWindow::onConfigure(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<GtkAppWindow*>(data);
    const Rect current = self->frame();
    if (current != self->lastFrame_) {
        self->lastFrame_ = current;
        if (auto delegate = self->delegate_.lock()) delegate->windowDidChangeFrame(current);
    }
    return FALSE;
}

} // namespace orvanta::gtk
