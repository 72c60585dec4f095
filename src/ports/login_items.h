#pragma once

#include <optional>
#include <string>

namespace orvanta {

// Nothing when the change was made; otherwise the system's text for why it was not.
using LoginItemFailure = std::optional<std::string>;

// Whether the application starts when the user logs in. On Linux it is the freedesktop autostart
// entry of the application in the user's autostart folder.
class LoginItems {
public:
    virtual ~LoginItems() = default;
    // Read anew each time: the entry may change from outside.
    virtual bool isEnabled() const = 0;
    // Both leave everything as it was when they fail.
    virtual LoginItemFailure enable() = 0;
    virtual LoginItemFailure disable() = 0;
};

} // namespace orvanta
