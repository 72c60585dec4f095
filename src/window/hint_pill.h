#pragma once

#include "ports/overlay_views.h"
#include "ports/scheduler.h"

#include <memory>
#include <string>

namespace orvanta {

// A short message near the top of the window for a given time. Only the latest message's hide is
// armed, so a new message always gets its full time.
class HintPill final : public std::enable_shared_from_this<HintPill> {
public:
    HintPill(HintPillView& view, Scheduler& scheduler);

    void flash(const std::string& text, Duration shownFor);

    bool isHidden() const { return hidden_; }
    const std::string& text() const { return text_; }

private:
    HintPillView& view_;
    Scheduler& scheduler_;
    bool hidden_ = true;
    std::string text_;
    std::shared_ptr<Cancellable> hideWork_;
};

} // namespace orvanta
