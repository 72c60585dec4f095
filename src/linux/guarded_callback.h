#pragma once

#include <type_traits>

namespace orvanta::gtk {

// Says which callback an exception ended in, and what it was; called only from a catch block.
void warnOfEscape(const char* callback) noexcept;

// Runs the work of a GTK, GLib or WebKit callback. An exception must not unwind through the
// toolkit's C frames: it ends here with one warning naming the callback, and the callback gives
// `fallback`, the answer that leaves the engine as safe as no answer would.
template <class Work>
std::invoke_result_t<Work&> guarded(const char* callback, std::invoke_result_t<Work&> fallback, Work&& work) noexcept
{
    try {
        return work();
    } catch (...) {
        warnOfEscape(callback);
    }
    return fallback;
}

template <class Work> void guarded(const char* callback, Work&& work) noexcept
{
    try {
        work();
    } catch (...) {
        warnOfEscape(callback);
    }
}

} // namespace orvanta::gtk
