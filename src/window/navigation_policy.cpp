#include "window/navigation_policy.h"

#include "config/config.h"
#include "config/contract.h"
#include "config/url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace orvanta {
namespace {

constexpr std::array<std::string_view, 3> passThroughSchemes {"about", "blob", "data"};
constexpr std::array<std::string_view, 2> frameSchemes {"http", "https"};

// The scheme before the first ":" in lower case, since "FILE:" names a local file as surely as
// "file:" does; empty when the text has none.
std::string schemeOf(std::string_view url)
{
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

template <size_t N> bool oneOf(const std::array<std::string_view, N>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

template <typename Decision> Decision handOffOrRefuse(const std::string& url)
{
    if (desktopAddressKind(url) == DesktopAddress::Local) return Navigate::Refuse {url};
    return Navigate::HandOff {url};
}

} // namespace

std::string comparablePath(const Url& url)
{
    std::string out = percentDecode(url.path());
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

DesktopAddress desktopAddressKind(std::string_view url)
{
    const std::string scheme = schemeOf(url);
    // Addresses that name something on this computer are never given to the desktop to open: a
    // page could otherwise make it open a local file or program.
    if (scheme.empty() || scheme == "file") return DesktopAddress::Local;
    if (oneOf(frameSchemes, scheme)) return DesktopAddress::Web;
    return DesktopAddress::Other;
}

bool isOwn(std::string_view url, std::string_view serviceHost)
{
    const auto parsed = Url::parse(url);
    return parsed && !parsed->host().empty() && parsed->host() == serviceHost;
}

bool isOutsideWebAddress(std::string_view url, std::string_view serviceHost)
{
    return oneOf(frameSchemes, schemeOf(url)) && !isOwn(url, serviceHost);
}

HandOffPace::Verdict HandOffPace::admit(TimePoint now)
{
    const bool sameClick = last_ && now - *last_ < handOffGap;
    last_ = now;
    if (!sameClick) {
        dropping_ = false;
        return Verdict::HandOff;
    }
    return std::exchange(dropping_, true) ? Verdict::Drop : Verdict::DropFirst;
}

NavigationDecision decideNavigation(const NavigationAction& action, std::string_view serviceHost)
{
    if (!action.url) return Navigate::Cancel {};
    const std::string& url = *action.url;
    if (action.download) return Navigate::Download {};

    const std::string scheme = schemeOf(url);
    if (oneOf(passThroughSchemes, scheme)) return Navigate::Allow {};

    if (isOwn(url, serviceHost)) {
        const auto parsed = Url::parse(url);
        const std::string path = comparablePath(*parsed);
        for (std::string_view signIn : Config::authPaths) {
            if (path != signIn) continue;
            std::string next(signIn);
            if (parsed->query() && !parsed->query()->empty()) next += "?" + *parsed->query();
            return Navigate::SignIn {next};
        }
        return Navigate::Allow {};
    }

    if (oneOf(frameSchemes, scheme)) {
        // Another site embedded in a page stays in its frame, forms and all.
        if (action.target == FrameTarget::SubFrame) return Navigate::Allow {};
        // Without knowing the frame, as for an address a script sets, a plain request may go
        // ahead: its response tells whether it was the main frame's document, which is then
        // handed over instead. A form sent to another site must never leave, so anything else is
        // handed over at once. A known main frame hands over before the window sends anything,
        // so that a link meant to be used once is still unused when the browser opens it.
        if (action.target == FrameTarget::Unknown && (action.method == "GET" || action.method.empty())) {
            return Navigate::Allow {};
        }
    }
    return handOffOrRefuse<NavigationDecision>(url);
}

ResponseDecision decideResponse(const NavigationResponse& response, std::string_view serviceHost)
{
    if (response.mainFrameMainResource && isOutsideWebAddress(response.url, serviceHost)) {
        return Navigate::HandOff {response.url};
    }
    if (response.http && response.contentDisposition) {
        std::string value = *response.contentDisposition;
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
        if (value.starts_with("attachment")) return Navigate::Download {};
    }
    if (response.canShowMimeType) return Navigate::Allow {};
    return Navigate::Download {};
}

NewWindowDecision decideNewWindow(const std::optional<std::string>& url, std::string_view serviceHost)
{
    if (!url) return Navigate::Cancel {};
    if (!isOwn(*url, serviceHost)) return handOffOrRefuse<NewWindowDecision>(*url);
    const std::string path = comparablePath(*Url::parse(*url));
    if (path.find(Contract::attachmentMarker) != std::string::npos || path.starts_with(Contract::downloadPrefix)) {
        return Navigate::DownloadAndOpen {};
    }
    return Navigate::LoadHere {};
}

} // namespace orvanta
