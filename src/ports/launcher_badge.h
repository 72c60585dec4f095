#pragma once

#include <cstdint>

namespace orvanta {

// The number on the application's icon in the dock or launcher. On Linux it is the launcher
// entry's "count" and "count-visible" (com.canonical.Unity.LauncherEntry.Update), shown by the
// docks and panels that support it.
class LauncherBadge {
public:
    virtual ~LauncherBadge() = default;
    // `count` is shown when `visible`; a hidden badge shows nothing, whatever its count.
    virtual void update(std::int64_t count, bool visible) = 0;
};

} // namespace orvanta
