#pragma once

#include "ports/geometry.h"

#include <gtk/gtk.h>

#include <string>

namespace orvanta::gtk {

// A colour as CSS writes it: rgba(r,g,b,a).
std::string cssColour(const Colour& colour);

// Gives one widget style rules of its own, ahead of the theme's.
void addWidgetCss(GtkWidget* widget, const std::string& css);

} // namespace orvanta::gtk
