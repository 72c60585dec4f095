#include "window/open_target.h"

#include <algorithm>
#include <cctype>

namespace orvanta {
namespace {

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isWebScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https";
}

// The port a web address is reached on, its scheme's own when it names none, so that
// "https://w.example:443/" and "https://w.example/" are the same service.
std::string effectivePort(const Url& url, const std::string& scheme)
{
    if (!url.port().empty()) return url.port();
    return scheme == "https" ? "443" : "80";
}

} // namespace

OpenTargetDecision decideOpenTarget(const Url& base, std::string_view reference)
{
    const auto resolved = base.resolve(reference);
    if (!resolved) return OpenTarget::Refused {};
    const std::string scheme = lowerCase(resolved->scheme());
    if (!isWebScheme(scheme) || resolved->host().empty()) return OpenTarget::Refused {};

    const std::string baseScheme = lowerCase(base.scheme());
    // Hosts compare exactly, as every other test of the service's own addresses does.
    const bool onService = scheme == baseScheme && resolved->host() == base.host() &&
        effectivePort(*resolved, scheme) == effectivePort(base, baseScheme);
    if (onService) return OpenTarget::InWindow {resolved->str()};
    return OpenTarget::InBrowser {resolved->str()};
}

} // namespace orvanta
