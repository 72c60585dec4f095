/*
 * Writes colours as CSS text and attaches CSS to single widgets.
 */
#include "linux/gtk_css.h"

namespace orvanta::gtk {

std::string cssColour(const Colour& colour)
{
    // CSS wants a decimal point whatever the user's locale writes.
    char alpha[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(alpha, sizeof alpha, "%.3f", colour.alpha);
    return "rgba(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
        std::to_string(colour.blue) + "," + alpha + ")";
}

void addWidgetCss(GtkWidget* widget, const std::string& css)
{
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    // Added to this widget's own context, the rules do not reach its children; a further call adds
    // another provider beside the earlier ones.
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context keeps its own reference, so the provider outlives this one.
    g_object_unref(provider);
}

} // namespace orvanta::gtk
