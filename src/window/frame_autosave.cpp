/*
 * Reads a window's frame from the settings store and writes changes back after a delay. A change
 * is held as pending and a timer is armed; the timer or a direct call to flush() then writes the
 * latest frame once.
 */
#include "window/frame_autosave.h"

#include "window/window_constants.h"

#include <algorithm>

namespace orvanta {

FrameAutosave::FrameAutosave(Settings& store, Scheduler& scheduler, std::string name, Size minimumSize)
    : store_(store)
    , scheduler_(scheduler)
    , name_(std::move(name))
    , minimumSize_(minimumSize)
{
}

std::optional<Rect> FrameAutosave::saved() const
{
    const auto value = store_.read(name_);
    if (!value || !value->is_object()) return std::nullopt;
    Rect frame;
    for (auto [key, field] :
         {std::pair {"x", &frame.x}, {"y", &frame.y}, {"width", &frame.width}, {"height", &frame.height}}) {
        // One missing or non-integer member discards the whole record: a width of 800.0 counts as
        // no saved frame.
        const auto found = value->find(key);
        if (found == value->end() || !found->is_number_integer()) return std::nullopt;
        *field = found->get<int>();
    }
    // A frame below the minimum (written by hand or by an older build) is grown to it.
    frame.width = std::max(frame.width, minimumSize_.width);
    frame.height = std::max(frame.height, minimumSize_.height);
    return frame;
}

void FrameAutosave::frameChanged(const Rect& frame)
{
    pending_ = frame;
    // Restarting the delay turns a drag with fifty changes into one write of the last frame.
    if (saveLater_) saveLater_->cancel();
    saveLater_ = scheduler_.after(MainWindowConstants::frameSaveDelay, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->flush();
    });
}

void FrameAutosave::flush()
{
    if (saveLater_) saveLater_->cancel();
    saveLater_.reset();
    // A second flush finds nothing pending and writes nothing.
    if (!pending_) return;
    const Rect frame = *pending_;
    pending_.reset();
    store_.write(name_, {{"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}});
}

} // namespace orvanta
