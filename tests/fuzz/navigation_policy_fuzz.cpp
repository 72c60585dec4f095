// The navigation decisions: every address a page links to, opens or is answered with passes
// them, and they decide what leaves the window for the desktop.
//
// Input: one byte of switches (frame, download attribute, method, the response's flags), then an
// address, a line end and a Content-Disposition value.
#include "config/url.h"
#include "fuzz_support.h"
#include "window/navigation_policy.h"

#include <algorithm>
#include <cctype>

namespace {

using namespace orvanta;

constexpr std::string_view serviceHost = "w.example";

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// What the engine shows in the window itself, whoever's page it is.
bool passesThrough(std::string_view url)
{
    const std::string text = lowered(url);
    return text.starts_with("about:") || text.starts_with("blob:") || text.starts_with("data:");
}

// An address given to the desktop never names something on this computer.
void checkGivenToTheDesktop(const std::string& given, const std::string& url)
{
    FUZZ_CHECK(given == url);
    FUZZ_CHECK(desktopAddressKind(given) != DesktopAddress::Local);
    FUZZ_CHECK(!lowered(given).starts_with("file:"));
}

void checkRefused(const std::string& refused, const std::string& url)
{
    FUZZ_CHECK(refused == url);
    FUZZ_CHECK(desktopAddressKind(refused) == DesktopAddress::Local);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t switches = data[0];
    const auto input = fuzz::fields(data + 1, size - 1, 2);
    const std::string& url = input[0];

    FUZZ_CHECK(isOwn(url, serviceHost) == (Url::parse(url) && Url::parse(url)->host() == serviceHost));
    if (lowered(url).starts_with("file:")) FUZZ_CHECK(desktopAddressKind(url) == DesktopAddress::Local);

    NavigationAction action;
    action.url = url;
    constexpr FrameTarget targets[] = {FrameTarget::MainFrame, FrameTarget::SubFrame, FrameTarget::NewWindow,
                                       FrameTarget::Unknown};
    action.target = targets[switches & 0x3];
    action.download = (switches & 0x4) != 0;
    action.method = (switches & 0x8) != 0 ? "POST" : "GET";
    const NavigationDecision navigation = decideNavigation(action, serviceHost);
    if (const auto* handOff = std::get_if<Navigate::HandOff>(&navigation)) checkGivenToTheDesktop(handOff->url, url);
    if (const auto* refused = std::get_if<Navigate::Refuse>(&navigation)) checkRefused(refused->url, url);
    if (const auto* signIn = std::get_if<Navigate::SignIn>(&navigation)) {
        FUZZ_CHECK(isOwn(url, serviceHost));
        FUZZ_CHECK(signIn->next.starts_with("/auth/"));
    }
    if (std::holds_alternative<Navigate::Download>(navigation)) FUZZ_CHECK(action.download);
    // The window itself shows only the service's pages and what needs no server; another site's
    // page in the main frame, or a form sent to one, goes to the browser.
    if (std::holds_alternative<Navigate::Allow>(navigation) && action.target == FrameTarget::MainFrame) {
        FUZZ_CHECK(isOwn(url, serviceHost) || passesThrough(url));
    }
    if (std::holds_alternative<Navigate::Allow>(navigation) && action.method == "POST" &&
        action.target != FrameTarget::SubFrame) {
        FUZZ_CHECK(isOwn(url, serviceHost) || passesThrough(url));
    }

    const NewWindowDecision window = decideNewWindow(url, serviceHost);
    if (const auto* handOff = std::get_if<Navigate::HandOff>(&window)) checkGivenToTheDesktop(handOff->url, url);
    if (const auto* refused = std::get_if<Navigate::Refuse>(&window)) checkRefused(refused->url, url);
    if (std::holds_alternative<Navigate::LoadHere>(window) ||
        std::holds_alternative<Navigate::DownloadAndOpen>(window)) {
        FUZZ_CHECK(isOwn(url, serviceHost));
    }

    NavigationResponse response;
    response.url = url;
    response.http = (switches & 0x10) != 0;
    if ((switches & 0x20) != 0) response.contentDisposition = input[1];
    response.canShowMimeType = (switches & 0x40) != 0;
    response.mainFrameMainResource = (switches & 0x80) != 0;
    const ResponseDecision answer = decideResponse(response, serviceHost);
    if (const auto* handOff = std::get_if<Navigate::HandOff>(&answer)) {
        checkGivenToTheDesktop(handOff->url, url);
        FUZZ_CHECK(desktopAddressKind(url) == DesktopAddress::Web);
    }
    // Another site's document never replaces the service's page in the window.
    if (response.mainFrameMainResource && desktopAddressKind(url) == DesktopAddress::Web && !isOwn(url, serviceHost)) {
        FUZZ_CHECK(std::holds_alternative<Navigate::HandOff>(answer));
    }
    return 0;
}
