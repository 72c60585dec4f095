/*
 * Helpers shared by the routes: they work out what a page shows from the request's session, send
 * HTML, and derive addresses from a host and a request target.
 */
#include "site.h"

namespace workspace {

PageContext Site::context(const httplib::Request& request) const
{
    PageContext page;
    page.beacon = options.beacon;
    if (const auto session = sessions.find(request)) {
        page.signedIn = true;
        page.userName = session->first;
        page.csrfToken = session->second;
    } else {
        page.csrfToken = visitorCsrf;
    }
    return page;
}

void html(httplib::Response& response, const std::string& body, int status)
{
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(body, "text/html; charset=utf-8");
}

std::string otherOrigin(const std::string& host)
{
    const std::string port = host.substr(host.rfind(':') + 1);
    return host.rfind("127.0.0.1", 0) == 0 ? "http://localhost:" + port : "http://127.0.0.1:" + port;
}

std::string queryOf(const httplib::Request& request)
{
    const auto mark = request.target.find('?');
    // Cuts at the first mark, so "/a?b=1?c" gives "b=1?c"; the text is not decoded.
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

} // namespace workspace
