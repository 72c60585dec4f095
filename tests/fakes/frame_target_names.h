#pragma once

#include "window/navigation_hints.h"

#include <string>

namespace orvanta::testing {

// A frame target as a test's messages name it.
inline std::string describe(FrameTarget target)
{
    switch (target) {
    case FrameTarget::MainFrame: return "main frame";
    case FrameTarget::SubFrame: return "sub frame";
    case FrameTarget::NewWindow: return "new window";
    case FrameTarget::Unknown: return "unknown";
    }
    return "?";
}

} // namespace orvanta::testing
