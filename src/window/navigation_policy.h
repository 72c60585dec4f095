#pragma once

#include "config/url.h"
#include "ports/navigation.h"
#include "ports/scheduler.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvanta {

// What the window does with a navigation, a response or a request for a new window.
namespace Navigate {
struct Allow { };
struct Cancel { };
struct Download { };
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
struct DownloadAndOpen { };
struct LoadHere { };
} // namespace Navigate

using NavigationDecision = std::variant<Navigate::Allow, Navigate::Cancel, Navigate::Download, Navigate::HandOff,
                                        Navigate::Refuse, Navigate::SignIn>;
using ResponseDecision = std::variant<Navigate::Allow, Navigate::Download, Navigate::HandOff>;
using NewWindowDecision =
    std::variant<Navigate::Cancel, Navigate::DownloadAndOpen, Navigate::LoadHere, Navigate::HandOff, Navigate::Refuse>;

// What an address given to the desktop's default application would open. Local addresses are
// never given to it; web addresses go to the browser; any other scheme (mail, phone) to whatever
// the desktop has for it.
enum class DesktopAddress { Web, Other, Local };
DesktopAddress desktopAddressKind(std::string_view url);

// A service address's path as every rule compares it: percent-decoded, without a trailing slash.
std::string comparablePath(const Url& url);

// The service's own addresses: those whose host is exactly the service host.
bool isOwn(std::string_view url, std::string_view serviceHost);
// An http or https address of another host.
bool isOutsideWebAddress(std::string_view url, std::string_view serviceHost);

// One click of the user hands at most one address to the desktop. A page's handler may ask for
// any number of new windows at once, and the engine reports each as made by the user's gesture,
// with nothing to tell one click from the next; so the addresses handed over are paced instead:
// one that comes within a second of the one before it (handed over or not) belongs to the same
// click and is dropped. A steady stream stays dropped, however long it goes on. An opening is the
// user's own step from outside the page, and the next address counts afresh.
inline constexpr Duration handOffGap = std::chrono::seconds(1);

class HandOffPace {
public:
    enum class Verdict {
        HandOff,
        // The first address dropped after one handed over, and every one after it.
        DropFirst,
        Drop,
    };
    Verdict admit(TimePoint now);
    void reset() { *this = HandOffPace {}; }

private:
    std::optional<TimePoint> last_;
    bool dropping_ = false;
};

NavigationDecision decideNavigation(const NavigationAction& action, std::string_view serviceHost);
ResponseDecision decideResponse(const NavigationResponse& response, std::string_view serviceHost);
NewWindowDecision decideNewWindow(const std::optional<std::string>& url, std::string_view serviceHost);

} // namespace orvanta
