/*
 * Compares the hosts exactly, letter case included; an address that does not parse gives false.
 */
#include "bridges/service_page.h"

#include "config/url.h"

namespace orvanta {

bool showsService(std::string_view serviceHost, const WebView& page)
{
    const auto address = Url::parse(page.currentUrl());
    return address && address->host() == serviceHost;
}

} // namespace orvanta
