#pragma once

#include "harness.h"

#include <glib.h>

namespace e2e {

// Runs the test's own main loop until `condition` holds or the time is up, for tests that drive
// adapters in their own process; returns whether it held.
inline bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s)
{
    return waitUntil(
        [&] {
            while (g_main_context_iteration(nullptr, FALSE)) { }
            return condition();
        },
        timeout, 5ms);
}

} // namespace e2e
