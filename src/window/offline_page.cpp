/*
 * Builds the HTML page for a load that could not reach the service, and sorts the engine's error
 * kinds into those that call for it and those that leave the current page alone. The page is one
 * string with its styles inline, so showing it needs no further request while the connection is
 * down.
 */
#include "window/offline_page.h"

#include "window/texts.h"

namespace orvanta {

std::string offlinePage(Language language, const std::string& message, const std::string& retryAddress)
{
    std::string escaped;
    escaped.reserve(message.size());
    for (char c : message) {
        // A bare '<' in the message would start a tag; "a<b" becomes "a&lt;b" and shows as text.
        if (c == '<')
            escaped += "&lt;";
        else
            escaped += c;
    }
    return "<!doctype html><meta charset=\"utf-8\"><style>\n"
           "body{font:15px -apple-system,system-ui;background:#F7F5ED;color:#203C34;display:flex;align-items:center;"
           "justify-content:center;height:100vh;margin:0;text-align:center}\n"
           "h1{font-size:20px;margin:0 0 8px}p{opacity:.7;margin:0 0 20px}a{background:#203C34;color:#fff;"
           "padding:10px 18px;border-radius:10px;text-decoration:none}\n"
           "@media (prefers-color-scheme:dark){body{background:#14231F;color:#F7F5ED}a{background:#BF754F}}\n"
           "</style><div><h1>" +
        WindowTexts::offlineTitle.in(language) + "</h1><p>" + escaped + "</p><a href=\"" + retryAddress + "\">" +
        WindowTexts::offlineRetry.in(language) + "</a></div>";
}

ProvisionalFailure decideProvisionalFailure(const NavigationError& error)
{
    switch (error.kind) {
    case NavigationError::Kind::Cancelled:
    case NavigationError::Kind::Interrupted: return ProvisionalFailure::Ignore;
    case NavigationError::Kind::TimedOut:
    case NavigationError::Kind::Other: return ProvisionalFailure::ShowOffline;
    }
    // Reached only by a value outside the enumerators, which then shows the page instead of being
    // dropped silently.
    return ProvisionalFailure::ShowOffline;
}

} // namespace orvanta
