#pragma once

#include "config/url.h"

#include <string>
#include <string_view>
#include <variant>

namespace orvanta {

// Where a page asked for from outside the window goes: a bus action, a notification, a menu row
// or the start self-test. Such a reference comes from any program on the session bus or from the
// service's answers, so only the service's own pages reach the signed-in window.
namespace OpenTarget {
// The service's own page (the base's scheme, host and port): opened in the window.
struct InWindow {
    std::string url;
};
// Another web address: handed to the desktop's browser without the window ever requesting it,
// so that a one-time link is left for the browser to use.
struct InBrowser {
    std::string url;
};
// Anything else (a script, inline data, a local file, a blank page, a reference that does not
// resolve): opened nowhere.
struct Refused { };
} // namespace OpenTarget

using OpenTargetDecision = std::variant<OpenTarget::InWindow, OpenTarget::InBrowser, OpenTarget::Refused>;

OpenTargetDecision decideOpenTarget(const Url& base, std::string_view reference);

} // namespace orvanta
