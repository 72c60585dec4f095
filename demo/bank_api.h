#pragma once

#include "pages.h"
#include "request_log.h"

#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

// The service's side of bank reconciliation.
namespace workspace {

// The upload endpoint "/api/app/bank" for a signed-in session with its CSRF token: it counts the
// transactions of each batch and notes what arrived ("bank"). "POST /__bank?mode=" chooses its
// answer: "ok" (received and half of them matched), "not-json", "error" (500), "half" (17.5),
// "text", "array". The page hook reports each payload to "POST /__bank/done" ("bankDone").
void addBankApi(httplib::Server& server, RequestLog& log, std::function<PageContext(const httplib::Request&)> context);

// The invoices page's reconciliation panel: a "Kontoabgleich" button that asks the application
// through the message channel, and the hook that shows what came back. "?click=kontoabgleich"
// presses the button once the page has loaded.
std::string bankPanel();

} // namespace workspace
