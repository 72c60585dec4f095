/*
 * Finds, measures and drives windows on the X display through plain Xlib calls, asking the server
 * afresh each time. Searches go through topLevels, which lists the root's children and the managed
 * windows nested in them; the pid, title, owner and map state then narrow that list. The returned
 * window ids feed the methods that read geometry, pixels and times or send requests. They share
 * one display connection, opened in the constructor, and a process-wide error handler that turns a
 * vanished window into an empty or zero result instead of the end of the process.
 */
#include "x11_window.h"

#include "harness.h"
#include "x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <vector>

namespace e2e {
namespace {

// A property that holds one 32-bit value of `kind` (CARDINAL, WINDOW).
std::optional<unsigned long> oneValue(Display* display, Window window, const char* name, Atom kind)
{
    const Atom property = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A property of another type than `kind` comes back with its real type and a count of zero, so
    // the count check below rejects it even when `data` is set.
    if (XGetWindowProperty(display, window, property, 0, 1, False, kind, &type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<unsigned long> value;
    // Xlib hands out 32-bit items as longs, eight bytes each on 64-bit Linux, so reading through a
    // 32-bit pointer type would be wrong in general.
    if (count == 1 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
    return value;
}

std::optional<pid_t> windowPid(Display* display, Window window)
{
    const auto pid = oneValue(display, window, "_NET_WM_PID", XA_CARDINAL);
    return pid ? std::optional<pid_t>(static_cast<pid_t>(*pid)) : std::nullopt;
}

// The title as the toolkit sets it in UTF-8; the older WM_NAME holds only Latin-1 text, so a title
// with an umlaut would not compare equal there.
std::optional<std::string> utf8WindowName(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: 1024 of them are 4096 bytes, and a longer title comes back
    // cut there.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> name;
    if (type == utf8 && format == 8) name = std::string(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return name;
}

// Falls back to WM_NAME when there is no UTF-8 title. A window with neither gives an empty string,
// the same as one whose title is empty.
std::string windowName(Display* display, Window window)
{
    if (auto name = utf8WindowName(display, window)) return *name;
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
    std::string out = name;
    XFree(name);
    return out;
}

std::vector<Window> children(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> out;
    // The server returns no list for a window without children, and the call fails for one that
    // has gone; both give an empty vector.
    if (XQueryTree(display, window, &root, &parent, &list, &count) != 0) {
        out.assign(list, list + count);
        if (list != nullptr) XFree(list);
    }
    return out;
}

bool hasWmState(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A length of zero fetches no content, only the type. It stays None if the property is missing
    // or the call fails, so the status needs no check.
    XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return type != None;
}

// The application's windows as a window manager manages them: the children of the root and,
// under a window manager that puts each into a frame of its own, the windows it manages inside
// those frames (the ones it gave a WM_STATE).
void addManaged(Display* display, Window frame, int depth, std::vector<Window>& out)
{
    for (Window child : children(display, frame)) {
        if (hasWmState(display, child)) {
            out.push_back(child);
        } else if (depth > 0) {
            // Started with depth 2 on a child of the root, the search reaches three levels below
            // it: depth 2, 1, then 0. It doesn't descend into a window that has a WM_STATE.
            addManaged(display, child, depth - 1, out);
        }
    }
}

std::vector<Window> topLevels(Display* display)
{
    std::vector<Window> out = children(display, DefaultRootWindow(display));
    // The count is taken before the loop because addManaged appends to the same vector; the
    // windows it adds are not searched again.
    const size_t roots = out.size();
    for (size_t i = 0; i < roots; ++i) {
        if (!hasWmState(display, out[i])) addManaged(display, out[i], 2, out);
    }
    return out;
}

// Xlib's default handler exits the process on a protocol error. Returning instead lets the failed
// call report through its own result, which the callers here check or have preset.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

X11::X11()
    : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr) throw std::runtime_error("no X display: run the end-to-end tests under xvfb-run");
    // Windows may go away between listing and reading them.
    XSetErrorHandler(ignoreErrors);
}

X11::~X11()
{
    XCloseDisplay(asDisplay(display_));
}

std::optional<unsigned long> X11::findWindow(pid_t pid, const std::string& title, bool viewable)
{
    Display* display = asDisplay(display_);
    for (Window window : topLevels(display)) {
        if (windowPid(display, window) != pid || windowName(display, window) != title) continue;
        // A match that isn't viewable doesn't end the search, as a later window may have the same
        // process and title.
        if (!viewable || isViewable(window)) return window;
    }
    return std::nullopt;
}

int X11::countWindows(const std::string& title)
{
    Display* display = asDisplay(display_);
    int count = 0;
    for (Window window : topLevels(display)) count += windowName(display, window) == title ? 1 : 0;
    return count;
}

std::optional<unsigned long> X11::findTransientFor(pid_t pid, unsigned long owner)
{
    Display* display = asDisplay(display_);
    for (Window window : topLevels(display)) {
        Window over = 0;
        if (windowPid(display, window) == pid && XGetTransientForHint(display, window, &over) != 0 && over == owner &&
            isViewable(window)) {
            return window;
        }
    }
    return std::nullopt;
}

Geometry X11::geometry(unsigned long window)
{
    Display* display = asDisplay(display_);
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, which may be a window manager's
    // frame. Translating the window's corner (0, 0) gives root coordinates: at (4, 24) in a
    // borderless frame at (100, 50) it yields (104, 74).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool X11::isViewable(unsigned long window)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes(asDisplay(display_), window, &attributes) == 0) return false;
    // IsViewable requires the ancestors to be mapped too; a mapped window inside an unmapped frame
    // counts as not viewable.
    return attributes.map_state == IsViewable;
}

std::optional<Geometry> X11::minimumSize(unsigned long window)
{
    XSizeHints hints {};
    long supplied = 0;
    // Hints may exist without a minimum size, so the flag decides whether the two fields mean
    // anything. The position in the result is always 0, 0.
    if (XGetWMNormalHints(asDisplay(display_), window, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0) {
        return std::nullopt;
    }
    return Geometry {0, 0, hints.min_width, hints.min_height};
}

void X11::moveResize(unsigned long window, const Geometry& geometry)
{
    XMoveResizeWindow(asDisplay(display_), window, geometry.x, geometry.y, static_cast<unsigned>(geometry.width),
                      static_cast<unsigned>(geometry.height));
    // Waits until the server has processed the request; the application may still have to lay
    // itself out and redraw.
    XSync(asDisplay(display_), False);
}

// Sends the message a window manager sends for its close button, so the application closes by its
// own path and may still ask or decline. The window isn't destroyed here.
void X11::requestClose(unsigned long window)
{
    Display* display = asDisplay(display_);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

Rgb X11::pixel(unsigned long window, int x, int y)
{
    Display* display = asDisplay(display_);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // Reading outside the window or from one that isn't viewable fails; -1 can't be mistaken for a
    // colour channel.
    if (image == nullptr) return {-1, -1, -1};
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Takes red, green and blue from eight bits each, red highest: 0xF1F1EE becomes 241, 241, 238.
    return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>(value & 0xFF)};
}

Geometry X11::screenSize()
{
    Display* display = asDisplay(display_);
    return {0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
}

bool X11::screenshot(const std::filesystem::path& file)
{
    Process import({"/usr/bin/import", "-window", "root", file.string()}, {}, "/dev/null");
    return import.wait(20s) == 0;
}

std::optional<unsigned long> X11::userTime(unsigned long window)
{
    Display* display = asDisplay(display_);
    // GDK names a time window always, but writes there only under a window manager that reads
    // it; without one the time is on the window itself.
    if (const auto timeWindow = oneValue(display, window, "_NET_WM_USER_TIME_WINDOW", XA_WINDOW)) {
        // If the named window carries no time, the search goes on to the window itself.
        if (auto time = oneValue(display, *timeWindow, "_NET_WM_USER_TIME", XA_CARDINAL)) return time;
    }
    return oneValue(display, window, "_NET_WM_USER_TIME", XA_CARDINAL);
}

unsigned long X11::serverTime()
{
    // A property change on a window of our own comes back with the server's time stamp.
    Display* display = asDisplay(display_);
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Selected before the change, since the wait below would block for ever if the notification
    // were never sent to this client.
    XSelectInput(display, probe, PropertyChangeMask);
    const Atom property = XInternAtom(display, "ORVANTA_TEST_TIME", False);
    // Writing zero bytes still raises a PropertyNotify event, so no content is needed.
    XChangeProperty(display, probe, property, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    XWindowEvent(display, probe, PropertyChangeMask, &event);
    XDestroyWindow(display, probe);
    // Sends the destroy request now rather than leaving it in Xlib's buffer until a later call.
    XFlush(display);
    return event.xproperty.time;
}

} // namespace e2e
