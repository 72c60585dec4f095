#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

// What the application sends to the workspace service and relies on from it: paths, endpoints,
// page hooks, headers and the message channel. Each is used where its feature lives.
namespace orvanta::Contract {

// Pages.
inline constexpr std::string_view startPage = "/vorzimmer?source=mac";
inline constexpr std::string_view vorzimmer = "/vorzimmer";
inline constexpr std::string_view promptPage = "/vorzimmer?omni=1";
inline constexpr std::string_view inbox = "/inbox";
inline constexpr std::string_view termine = "/termine";
inline constexpr std::string_view kontakte = "/kontakte";
inline constexpr std::string_view netzwerk = "/netzwerk";
inline constexpr std::string_view rechnungen = "/rechnungen";
inline constexpr std::string_view prefs = "/prefs";
inline constexpr std::string_view vorgaenge = "/vorgaenge";
// A case is shown at this prefix followed by its id.
inline constexpr std::string_view casePagePrefix = "/arbeitsplatz?v=";
// Follows the id when a case is opened from a notification or the status menu.
inline constexpr std::string_view caseFromNotice = "&von=mitteilung";

// Page hooks and markers.
inline constexpr std::string_view routerHook = "orvantaOpen"; // window.orvantaOpen(path, {title})
inline constexpr std::string_view promptHook = "OrvantaOmni"; // window.OrvantaOmni.open({})
inline constexpr std::string_view openingIndicator = "data-vd-opening";
inline constexpr std::string_view openingIndicatorText = "data-vd-opening-t";
inline constexpr std::string_view bankDoneHook = "OrvantaBankDone";
inline constexpr std::string_view contactsDoneHook = "OrvantaAppleDone";

// The page-to-application message channel and its actions.
inline constexpr std::string_view messageChannel = "orvanta";
inline constexpr std::string_view actionSyncBank = "syncBank";
inline constexpr std::string_view actionSyncContacts = "syncContacts";
inline constexpr std::string_view actionOpened = "opened";

// Cross-site request protection for the POST endpoints.
inline constexpr std::string_view csrfMeta = "csrf-token";
inline constexpr std::string_view csrfHeader = "x-csrf-token";

// Endpoints.
inline constexpr std::string_view badgeEndpoint = "/api/app/badge";
inline constexpr std::string_view versionRecord = "/download/mac.json";
inline constexpr std::string_view authHandoff = "/auth/app/handoff";
inline constexpr std::string_view authStart = "/auth/app/start";
inline constexpr std::string_view authRedeem = "/auth/app/redeem";
inline constexpr std::string_view authCallbackScheme = "orvanta";
inline constexpr std::string_view bankEndpoint = "/api/app/bank";
inline constexpr std::string_view contactsEndpoint = "/api/app/contacts";
// How long a request of the application's own to the service may take, redirects and a body
// that trickles in included, before it counts as unanswered.
inline constexpr std::chrono::seconds requestTimeout {20};
// The longest answers the application reads itself. The badge is a count and a few recent cases
// (the stand-in sends five, each well under a kilobyte), so a megabyte leaves room for hundreds;
// the version record is two short texts.
inline constexpr std::size_t badgeBodyLimit = 1024 * 1024;
inline constexpr std::size_t versionRecordBodyLimit = 64 * 1024;
inline constexpr int bankBatchSize = 500;
inline constexpr int contactsBatchSize = 400;

// Attachments: new-window paths that contain this marker or start with the download prefix.
inline constexpr std::string_view attachmentMarker = "/att/";
inline constexpr std::string_view downloadPrefix = "/download";

} // namespace orvanta::Contract
