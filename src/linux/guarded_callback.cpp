/*
 * Logs the exception being handled as a GLib warning.
 */
#include "linux/guarded_callback.h"

#include <glib.h>

#include <exception>

namespace orvanta::gtk {

void warnOfEscape(const char* callback) noexcept
{
    try {
        // Rethrows the current exception to learn its type; with none, the process would
        // terminate.
        throw;
    } catch (const std::exception& error) {
        g_warning("%s: %s", callback, error.what());
    } catch (...) {
        g_warning("%s: an exception of no known type", callback);
    }
}

} // namespace orvanta::gtk
