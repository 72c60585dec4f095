#pragma once

#include "request_log.h"

#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

namespace workspace {

// The CSRF token of the signed-in session a request carries, or nothing without one.
using SessionToken = std::function<std::optional<std::string>(const httplib::Request&)>;

// The contacts upload, POST "/api/app/contacts": for a signed-in session with its CSRF token it
// takes {"contacts": [...]}, notes every body that arrived ("contacts"), and answers
// {"imported": n} with the number of records. The test knob POST "/__contacts?answers=a,b,…"
// chooses the answers of the next uploads, one each, the last one staying: "ok", "not-json" (an
// HTML page), "500" (a server error without a count), and the odd counts "fraction" (17.5),
// "text" ("17") and "array" ([17]). The page hook's payload comes back as the note
// "contactsDone".
void addContactsApi(httplib::Server& server, RequestLog& log, SessionToken sessionToken);

// The contacts page's import panel: a button that asks the application for the import and the
// hook that shows its result. Once loaded the page asks for the import `requests` times by
// itself: once by pressing the button, more often by posting the message straight away, as fast
// as it can, after which it notes "contactsAsked" with the count.
std::string contactsImportPanel(int requests);

} // namespace workspace
