#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvanta {

// Which frame a navigation is for. Some engines do not say: then the decision is completed once
// the response shows whether it is the main frame's document.
enum class FrameTarget { MainFrame, SubFrame, NewWindow, Unknown };

struct NavigationAction {
    std::optional<std::string> url;
    FrameTarget target = FrameTarget::MainFrame;
    // A link with a download attribute.
    bool download = false;
    std::string method = "GET";
};

struct NavigationResponse {
    std::string url;
    bool http = false;
    std::optional<std::string> contentDisposition;
    bool canShowMimeType = true;
    bool mainFrameMainResource = false;
};

// What the window does with a navigation, a response or a request for a new window.
namespace Navigate {
struct Allow {};
struct Cancel {};
struct Download {};
// Cancel, and give the address to the desktop's default application for it.
struct HandOff {
    std::string url;
};
// Cancel, and refuse to give the address to the desktop: it names something on this computer.
struct Refuse {
    std::string url;
};
// Cancel, end the opening and sign in through the system browser from this sign-in address.
struct SignIn {
    std::string next;
};
// New windows only: download the request and open the file when done, or load it here.
struct DownloadAndOpen {};
struct LoadHere {};
} // namespace Navigate

using NavigationDecision = std::variant<Navigate::Allow, Navigate::Cancel, Navigate::Download, Navigate::HandOff,
                                        Navigate::Refuse, Navigate::SignIn>;
using ResponseDecision = std::variant<Navigate::Allow, Navigate::Download, Navigate::HandOff>;
using NewWindowDecision =
    std::variant<Navigate::Cancel, Navigate::DownloadAndOpen, Navigate::LoadHere, Navigate::HandOff, Navigate::Refuse>;

// The service's own addresses: those whose host is exactly the service host.
bool isOwn(std::string_view url, std::string_view serviceHost);

NavigationDecision decideNavigation(const NavigationAction& action, std::string_view serviceHost);
ResponseDecision decideResponse(const NavigationResponse& response, std::string_view serviceHost);
NewWindowDecision decideNewWindow(const std::optional<std::string>& url, std::string_view serviceHost);

} // namespace orvanta
