#pragma once

#include <string>
#include <string_view>

// Scripts the window runs in the workspace's pages, built from the names the workspace and the
// application agree on, so that a hook renamed in the contract is renamed in every script.
namespace orvanta::PageScripts {

// Asks the page's own router to show path p with title t; true when it did so without a reload.
std::string router();
// Opens the page's instruction prompt; true when the page has one.
std::string prompt();
inline constexpr const char* readyState = "document.readyState";
// True when the page shows an opening indicator of its own; it then gets the opening text t.
std::string openingIndicator();

// The first statements of a script body that posts the value of `valueExpression`, as JSON, to
// the service's `path` on behalf of the signed-in page: with the page's cookies and its CSRF token
// in the header the service checks. The body returns null when the page has no token or the
// service does not answer with success; otherwise what follows finds the response in `r`. It
// declares `m` and `r`, so the rest of the body must not.
std::string csrfPost(std::string_view path, std::string_view valueExpression);

} // namespace orvanta::PageScripts
