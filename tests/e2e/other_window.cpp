/*
 * Holds one X connection and one window on it from construction to destruction; the constructor
 * returns only once the window is mapped, which focus() relies on.
 */
#include "other_window.h"

#include "harness.h"
#include "x11_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace e2e {

OtherApplicationWindow::OtherApplicationWindow(const std::string& title)
    : display_(XOpenDisplay(nullptr))
{
    // Throwing here means the destructor never runs, so it can count on an open display.
    if (display_ == nullptr) throw std::runtime_error("no X display: run the end-to-end tests under xvfb-run");
    Display* display = asDisplay(display_);
    const int screen = DefaultScreen(display);
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), 40, 40, 400, 300, 0,
                                  BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window_, title.c_str());
    // Must come before the mapping: without this mask no MapNotify is delivered and the loop below
    // blocks forever.
    XSelectInput(display, window_, StructureNotifyMask);
    XMapRaised(display, window_);
    // Wait until it is on the screen, so the focus can be given to it.
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == window_) break;
    }
}

OtherApplicationWindow::~OtherApplicationWindow()
{
    XDestroyWindow(asDisplay(display_), window_);
    XCloseDisplay(asDisplay(display_));
}

bool OtherApplicationWindow::focus()
{
    XSetInputFocus(asDisplay(display_), window_, RevertToParent, CurrentTime);
    // Xlib only buffers the focus request; this waits until the server has processed it, then the
    // focus is read back.
    XSync(asDisplay(display_), False);
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(asDisplay(display_), &focused, &revert);
    return focused == window_;
}

} // namespace e2e
