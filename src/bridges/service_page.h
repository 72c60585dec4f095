#pragma once

#include "ports/web_view.h"

#include <string_view>

namespace orvanta {

// Whether `page` shows a page of the service's own host, `serviceHost`: only such a page is handed what the
// desktop reads for the workspace (payments, contacts), since the window may by then show
// another site.
bool showsService(std::string_view serviceHost, const WebView& page);

} // namespace orvanta
