/*
 * Shows and announces a text at once, then hides it through a timer that holds the pill only
 * weakly.
 */
#include "window/hint_pill.h"

namespace orvanta {

HintPill::HintPill(HintPillView& view, Scheduler& scheduler)
    : view_(view)
    , scheduler_(scheduler)
{
    view_.setHidden(true);
}

void HintPill::flash(const std::string& text, Duration shownFor)
{
    text_ = text;
    view_.setText(text);
    hidden_ = false;
    view_.setHidden(false);
    view_.announce(text);
    // Otherwise a 3 s hide armed at 0 s would end a message flashed at 2 s after one second.
    if (hideWork_) hideWork_->cancel();
    hideWork_ = scheduler_.after(shownFor, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->hidden_ = true;
        self->view_.setHidden(true);
    });
}

} // namespace orvanta
