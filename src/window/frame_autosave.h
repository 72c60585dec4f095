#pragma once

#include "ports/geometry.h"
#include "ports/scheduler.h"
#include "ports/settings.h"

#include <memory>
#include <optional>
#include <string>

namespace orvanta {

// Remembers a window's frame under a name across runs, as a desktop's frame autosave does.
// Shared ownership lets its delayed save hold it weakly.
class FrameAutosave : public std::enable_shared_from_this<FrameAutosave> {
public:
    FrameAutosave(Settings& store, Scheduler& scheduler, std::string name, Size minimumSize);

    // The saved frame, when there is one that a window can take.
    std::optional<Rect> saved() const;
    // Saves once the frame has stopped changing for a moment.
    void frameChanged(const Rect& frame);
    // Saves a pending change now.
    void flush();

private:
    Settings& store_;
    Scheduler& scheduler_;
    std::string name_;
    Size minimumSize_;
    std::optional<Rect> pending_;
    std::shared_ptr<Cancellable> saveLater_;
};

} // namespace orvanta
