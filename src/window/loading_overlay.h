#pragma once

#include "ports/overlay_views.h"

#include <memory>
#include <string>

namespace orvanta {

// The loading overlay's rules: it takes every click while it is shown, lets clicks through as
// soon as it starts to fade and once hidden, and a fade that a new opening interrupted does not
// hide it.
class LoadingOverlay final : public std::enable_shared_from_this<LoadingOverlay> {
public:
    static constexpr Duration fadeDuration = std::chrono::milliseconds(150);

    // Starts hidden.
    explicit LoadingOverlay(LoadingOverlayView& view);

    // Shows the text with a running spinner, fully opaque; also in the middle of a fade.
    void show(const std::string& text);
    // Fades out and then hides, unless shown again meanwhile. Does nothing when hidden.
    void hide();

    bool isHidden() const { return hidden_; }
    double alpha() const { return alpha_; }
    bool isSpinning() const { return spinning_; }
    bool takesClicks() const { return !hidden_ && alpha_ > 0.0; }

private:
    void fadeFinished();

    LoadingOverlayView& view_;
    bool hidden_ = true;
    bool spinning_ = false;
    double alpha_ = 1.0;
};

} // namespace orvanta
