#pragma once

#include <X11/Xlib.h>

namespace e2e {

// The display connection that the harness's headers keep as a plain pointer, so that Xlib's
// names stay out of every test that includes them.
inline Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace e2e
