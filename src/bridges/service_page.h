#pragma once

#include "ports/web_view.h"

namespace orvanta {

// Whether `page` shows a page of the service's own host: only such a page is handed what the
// desktop reads for the workspace (payments, contacts), since the window may by then show
// another site.
bool showsService(const WebView& page);

} // namespace orvanta
