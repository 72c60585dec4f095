#pragma once

#include "ports/scheduler.h"

#include <functional>
#include <string>

namespace orvanta {

// The panel that covers the page while an opening runs: a spinner and a text over a nearly
// opaque background. It only draws; when it is shown, faded and hidden is decided by its owner.
class LoadingOverlayView {
public:
    virtual ~LoadingOverlayView() = default;
    // The label's text, which is also the overlay's accessible name.
    virtual void setText(const std::string& text) = 0;
    virtual void setSpinning(bool spinning) = 0;
    virtual void setHidden(bool hidden) = 0;
    // Sets the opacity at once, ending a fade that is under way.
    virtual void setAlpha(double alpha) = 0;
    // Animates the opacity to 0 over `duration`, then calls `done`.
    virtual void fadeOut(Duration duration, std::function<void()> done) = 0;
    // Whether clicks stop at the overlay or go through to the page below.
    virtual void setTakesClicks(bool takesClicks) = 0;
};

// A small label near the top of the window that never takes clicks.
class HintPillView {
public:
    virtual ~HintPillView() = default;
    // The label's text, which is also the pill's accessible name.
    virtual void setText(const std::string& text) = 0;
    virtual void setHidden(bool hidden) = 0;
    // Asks assistive technologies to speak the text.
    virtual void announce(const std::string& text) = 0;
};

} // namespace orvanta
