#pragma once

#include "ports/geometry.h"
#include "ports/overlay_views.h"

#include <filesystem>
#include <memory>
#include <string>

namespace orvanta {

// How the loading overlay looks: a panel over the whole page with a spinner and a label stacked
// in its middle. Sizes in points (device-independent pixels).
struct LoadingOverlayStyle {
    Colour panel;
    int spinnerSize = 0;
    double labelSize = 0;
    int labelWeight = 400;
    Colour labelColour;
    int labelMaxWidth = 0;
    int labelMaxLines = 1;
    // Between the spinner and the label.
    int stackSpacing = 0;
    // How far the stack's centre sits above the panel's middle.
    int stackAboveMiddle = 0;
    // The least room between the label and the panel's sides.
    int stackMinimumInset = 0;
};

// How the hint pill looks: a rounded label centred near the top of the page.
struct HintPillStyle {
    Colour background;
    int cornerRadius = 0;
    int paddingVertical = 0;
    int paddingHorizontal = 0;
    int belowTop = 0;
    double labelSize = 0;
    int labelWeight = 400;
    Colour labelColour;
};

// The window as the application wants it. What the Linux desktop decides by itself is not asked
// for: the window manager always shows the title (in its own title bar), and windows are never
// grouped as tabs.
struct WindowStyle {
    std::string title;
    Size contentSize;
    Size minimumSize;
    Colour background;
    // Light whatever the desktop prefers.
    bool lightAppearance = false;
    bool resizable = true;
    LoadingOverlayStyle overlay;
    HintPillStyle pill;
};

// What became of a picture of the window's content.
enum class ContentSnapshot {
    // There was nothing to draw: the window has no content, or it has no size.
    Unavailable,
    Saved,
    // Drawn, but no file could be written.
    NotSaved,
};

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    // The user asked to close the window. Returning false keeps it open.
    virtual bool windowShouldClose() = 0;
    virtual void windowDidChangeFrame(const Rect& frame) { (void)frame; }
};

class Window {
public:
    virtual ~Window() = default;

    // The window holds its delegate weakly.
    virtual void setDelegate(std::weak_ptr<WindowDelegate> delegate) = 0;
    // Shows the window, brings it in front of other applications' windows and gives it focus.
    virtual void present() = 0;
    virtual void hide() = 0;
    virtual bool isKey() const = 0;
    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    virtual void centre() = 0;

    // The layers above the web view, back to front.
    virtual LoadingOverlayView& loadingOverlay() = 0;
    virtual HintPillView& hintPill() = 0;

    // Draws the window's content as it is at this moment, the layers above the web view
    // included, and saves it as a PNG file at `file`, replacing one that is there.
    virtual ContentSnapshot saveContentSnapshot(const std::filesystem::path& file) = 0;
};

} // namespace orvanta
