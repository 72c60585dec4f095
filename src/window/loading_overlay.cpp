#include "window/loading_overlay.h"

namespace orvanta {

LoadingOverlay::LoadingOverlay(LoadingOverlayView& view)
    : view_(view)
{
    view_.setHidden(true);
    view_.setTakesClicks(false);
}

void LoadingOverlay::show(const std::string& text)
{
    view_.setText(text);
    spinning_ = true;
    view_.setSpinning(true);
    alpha_ = 1.0;
    view_.setAlpha(1.0);
    hidden_ = false;
    view_.setHidden(false);
    view_.setTakesClicks(true);
}

void LoadingOverlay::hide()
{
    if (hidden_) return;
    alpha_ = 0.0;
    // The page is usable again from the moment the fade begins.
    view_.setTakesClicks(false);
    view_.fadeOut(fadeDuration, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->fadeFinished();
    });
}

void LoadingOverlay::fadeFinished()
{
    // A new opening during the fade set the overlay back to opaque: it stays.
    if (alpha_ != 0.0) return;
    hidden_ = true;
    view_.setHidden(true);
    spinning_ = false;
    view_.setSpinning(false);
}

} // namespace orvanta
