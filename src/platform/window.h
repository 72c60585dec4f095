#pragma once

#include "platform/geometry.h"
#include "platform/overlay_views.h"

#include <memory>
#include <string>

namespace orvanta {

struct WindowStyle {
    std::string title;
    bool titleVisible = true;
    Size contentSize;
    Size minimumSize;
    Colour background;
    // Light whatever the desktop prefers.
    bool lightAppearance = false;
    bool resizable = true;
    bool tabbing = false;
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
    virtual bool isVisible() const = 0;
    virtual bool isKey() const = 0;
    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    virtual void centre() = 0;

    // The layers above the web view, back to front.
    virtual LoadingOverlayView& loadingOverlay() = 0;
    virtual HintPillView& hintPill() = 0;
};

} // namespace orvanta
