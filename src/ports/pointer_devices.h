#pragma once

#include <functional>

namespace orvanta {

// The desktop's pointing devices, as far as the window's gestures care about them.
class PointerDevices {
public:
    virtual ~PointerDevices() = default;
    // Whether a device that swipes, a touchpad or a touch screen, is attached now.
    virtual bool canSwipe() = 0;
    // `changed` runs on the main thread whenever a pointing device comes or goes. It replaces
    // what was set before.
    virtual void setOnChanged(std::function<void()> changed) = 0;
};

} // namespace orvanta
