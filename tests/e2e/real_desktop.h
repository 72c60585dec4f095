#pragma once

// The desktop of real services that tests/e2e/real-desktop-run starts (xfwm4, dunst, xfce4-panel
// on an Xvfb display and a session bus of its own), and the ways the tests look at it: what dunst
// was given, where its bubbles and the panel are, and the screen itself, saved step by step and
// read back by its pixels or, where a word must be found, by OCR (tesseract).
#include "harness.h"
#include "png_image.h"
#include "running_app_fixture.h"
#include "x11_window.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// One notification as dunst's recording rule wrote it down.
struct PostedNotification {
    // "LOW", "NORMAL" or "CRITICAL".
    std::string urgency;
    std::string application;
    std::string summary;
    // Its lines joined by spaces.
    std::string body;
};

// A word tesseract read on the screen, with its place on the screen.
struct WordSeen {
    std::string text;
    Geometry place;
};

class RealDesktop {
public:
    // The run's folder that tests/e2e/real-desktop-run names; nothing outside that runner.
    static std::optional<fs::path> runFolder();
    explicit RealDesktop(fs::path run);

    // Every notification dunst was given, in order.
    std::vector<PostedNotification> notifications() const;
    // Where dunst shows its bubbles, while it shows any.
    std::optional<Geometry> bubbles() const;
    // Closes every bubble, as the user's "close all" does.
    void closeBubbles() const;
    // The panel's window along the top of the screen.
    std::optional<Geometry> panel() const;

private:
    // The viewable top-level windows of class `windowClass`, largest first.
    std::vector<Geometry> windowsOfClass(const std::string& windowClass) const;

    fs::path run_;
    mutable X11 x11_;
};

// The screenshots of one test, numbered in the order taken, in build/<tier>/<test>/.
class Screenshots {
public:
    explicit Screenshots(const std::string& tier = "real-desktop");
    // Saves the screen as NN-`step`.png and returns its pixels; nothing when it cannot be read.
    // Taken again for the same step, as while waiting for it, it replaces that step's file.
    std::optional<Image> take(const std::string& step);
    const fs::path& last() const { return last_; }

private:
    fs::path folder_;
    fs::path last_;
    std::string lastStep_;
    int taken_ = 0;
    X11 x11_;
};

// The tray item's icons, as the item names them: no case waiting, and some.
inline constexpr const char* emptyIcon = "orvanta-tray-symbolic";
inline constexpr const char* fullIcon = "orvanta-tray-full-symbolic";

// Gives a window the focus through the window manager, as a user's click on it or a pager does.
void activate(unsigned long window);
// The window the window manager has made active.
std::optional<unsigned long> activeWindow();

// The application on a desktop of real services, with the cases the stand-in holds.
class DesktopSuiteTest : public RunningAppTest {
protected:
    // Starts the application signed in, polling every half second, once the first poll with the
    // window's session has learnt the cases that already wait.
    void startSignedIn();
    // Waits until `more` polls have gone out after the ones so far.
    bool waitForPolls(size_t more);
    bool addCase(int id, const std::string& subject);
};

// The part of `area` where `after` differs from `before`: what appeared or changed there.
std::optional<Geometry> changedArea(const Image& before, const Image& after, const Geometry& area);
// How many pixels of `area` are darker than half brightness: the ink of a dark drawing on a light
// background.
int darkPixels(const Image& image, const Geometry& area);
// How many pixels of `area` are lighter than half brightness: the ink of a light drawing on a dark
// background.
int lightPixels(const Image& image, const Geometry& area);
// The words tesseract reads in `area` of a screenshot.
std::vector<WordSeen> readWords(const fs::path& screenshot, const Geometry& area);
// The words read in `area`, joined by spaces.
std::string readText(const fs::path& screenshot, const Geometry& area);
std::optional<WordSeen> findWord(const std::vector<WordSeen>& words, const std::string& text);
inline int centreX(const Geometry& g)
{
    return g.x + g.width / 2;
}
inline int centreY(const Geometry& g)
{
    return g.y + g.height / 2;
}

} // namespace e2e
