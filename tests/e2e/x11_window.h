#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

// What a window manager and a screen reader see of the application's windows, read through
// Xlib from outside the application.
namespace e2e {

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Whether two colours are the same but for rounding in the drawing, channel by channel.
inline bool near(const Rgb& a, const Rgb& b, int tolerance = 3)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
        std::abs(a.blue - b.blue) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Geometry& g)
{
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "rgb(" << c.red << "," << c.green << "," << c.blue << ")";
}

class X11 {
public:
    X11();
    ~X11();
    X11(const X11&) = delete;
    X11& operator=(const X11&) = delete;

    // The top-level window of process `pid` titled `title`; with `viewable`, only one on the
    // screen (GTK gives an unmapped leader window the same title and process).
    std::optional<unsigned long> findWindow(pid_t pid, const std::string& title, bool viewable = false);
    // Every top-level window titled `title`, of any process.
    int countWindows(const std::string& title);
    // A viewable top-level window of process `pid` that stands over `owner` (transient for it),
    // such as a dialog modal on it.
    std::optional<unsigned long> findTransientFor(pid_t pid, unsigned long owner);
    Geometry geometry(unsigned long window);
    bool isViewable(unsigned long window);
    // The minimum size the window asks the window manager for.
    std::optional<Geometry> minimumSize(unsigned long window);
    void moveResize(unsigned long window, const Geometry& geometry);
    // What a window manager sends when the user clicks the close button.
    void requestClose(unsigned long window);
    Rgb pixel(unsigned long window, int x, int y);
    Geometry screenSize();
    // Saves the whole screen as a PNG (ImageMagick's import), for a person to look at.
    bool screenshot(const std::filesystem::path& file);
    // The time of the last user action the window's client claims for it (_NET_WM_USER_TIME, on
    // the window its _NET_WM_USER_TIME_WINDOW names where it names one), which a window manager
    // that prevents focus stealing compares with the focused window's.
    std::optional<unsigned long> userTime(unsigned long window);
    // The X server's time now.
    unsigned long serverTime();

private:
    void* display_;
};

} // namespace e2e
