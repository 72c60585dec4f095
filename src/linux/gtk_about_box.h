#pragma once

#include <gtk/gtk.h>

#include <string>

namespace orvanta::gtk {

// The application's about box: its name, its version and its icon. Made when first asked for,
// then shown again and again; closed, it is only hidden.
class GtkAboutBox {
public:
    explicit GtkAboutBox(GtkApplication* application);
    ~GtkAboutBox();
    GtkAboutBox(const GtkAboutBox&) = delete;
    GtkAboutBox& operator=(const GtkAboutBox&) = delete;

    // What the box names, before it is first shown.
    void setNames(std::string applicationName, std::string version);
    // Shows the box over the first of the application's windows.
    void show();

private:
    static void onResponse(GtkDialog* dialog, gint, gpointer);

    GtkApplication* application_;
    std::string applicationName_;
    std::string version_;
    GtkWidget* dialog_ = nullptr;
};

} // namespace orvanta::gtk
