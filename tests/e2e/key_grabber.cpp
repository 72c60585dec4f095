// Another X11 client that wants Control-Alt-Space for itself, as a second application would:
// it grabs the combination on the root window and says whether the X server let it.
//
//   orvanta-test-key-grabber          prints "grabbed" (exit 0) or "refused" (exit 1)
//   orvanta-test-key-grabber --hold   the same, and when grabbed keeps the grab, printing
//                                     "pressed" for each press, until it is ended
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>

namespace {

bool refused = false;

int noteRefusal(Display*, XErrorEvent* error)
{
    // Another client's grab of the same key and modifiers.
    if (error->error_code == BadAccess) refused = true;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::puts("no display");
        return 2;
    }
    XSetErrorHandler(noteRefusal);
    const Window root = DefaultRootWindow(display);
    XGrabKey(display, XKeysymToKeycode(display, XK_space), ControlMask | Mod1Mask, root, True, GrabModeAsync,
             GrabModeAsync);
    XSync(display, False);
    std::puts(refused ? "refused" : "grabbed");
    std::fflush(stdout);
    if (refused || !hold) {
        XCloseDisplay(display);
        return refused ? 1 : 0;
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            std::puts("pressed");
            std::fflush(stdout);
        }
    }
}
