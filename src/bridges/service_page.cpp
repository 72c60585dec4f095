#include "bridges/service_page.h"

#include "config/config.h"
#include "config/url.h"

namespace orvanta {

bool showsService(const WebView& page)
{
    const auto address = Url::parse(page.currentUrl());
    return address && address->host() == Config::serviceHost();
}

} // namespace orvanta
