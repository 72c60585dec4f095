#pragma once

#include "case_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workspace {

struct PageContext {
    std::string csrfToken;
    bool signedIn = false;
    std::string userName;
    // Each page reports its load event, its first painted frame after it and clicks to the
    // stand-in, for tests and measurements to wait for.
    bool beacon = false;
};

// Full HTML documents.
std::string sectionPage(const std::string& path, const std::string& query, const PageContext& context);
// How a case page reports the outcome of its opening to the application.
enum class Reporting { Opened, Refused, Never };

std::string casePage(const Case& item, const PageContext& context, Reporting reporting);
// The cases overview's in-page router; with the beacon on it reports how long its own part took.
std::string routerScript(bool beacon);
std::string signInPage(const PageContext& context, const std::string& error);
std::string notFoundPage(const PageContext& context);
std::string bridgeProbePage(const std::string& frameOrigin, const PageContext& context);
std::string bridgeProbeFrame();
// The document store: attachments, a readable PDF, an archive, files saved from the page, links
// that leave the service and a frame of another host (`frameOrigin`).
std::string filesPage(const std::string& serviceHost, const std::string& frameOrigin, const PageContext& context);
std::string filesPreviewFrame();

// How a page goes on to another address: a script sets it, or the page is one link, followed in
// the page or in a new window, for the user to click.
enum class GoOn { Script, Link, NewWindowLink };
// A page that goes on to `targetJson` (a JSON string).
std::string goOnPage(const std::string& targetJson, const PageContext& context, GoOn how = GoOn::Script);
// A page that sends a form to `target` by itself, and one that closes its window.
std::string postingPage(const std::string& target, const PageContext& context);
std::string closingPage(const PageContext& context);
// Links and forms of every kind, in the page and in a frame of another host (`frameOrigin`), each
// leading to that host; `?click=<id>` follows one by itself, `?frameClick=<id>` one in the frame.
std::string leavingPage(const std::string& frameOrigin, const PageContext& context);
std::string leavingFrame();
// Where the links lead: a confirmation that counts as used once it is requested.
std::string confirmedPage(const PageContext& context);
// A page that reports every key pressed in it with its modifiers ("ctrl+f"), and its width in
// CSS pixels when it loads and whenever it changes (as the page zoom changes it); a click
// anywhere selects its sample sentence.
std::string keysPage(const PageContext& context);
// A text field alone on a white page, into which the page types `word` and a blank as a person
// would, then reports it has done so.
std::string spellingPage(const std::string& word);
// The identity provider's approval page for a sign-in flow.
std::string identityProviderPage(const std::string& flow);

std::string escapeHtml(const std::string& text);

} // namespace workspace
