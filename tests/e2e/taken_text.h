#pragma once

#include <glib.h>

#include <string>

namespace e2e {

// The text of a string the caller owns (as the accessibility client's getters hand them out),
// freed; "" for none.
inline std::string taken(gchar* text)
{
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
}

} // namespace e2e
