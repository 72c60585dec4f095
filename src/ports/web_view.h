#pragma once

#include "ports/geometry.h"
#include "ports/navigation.h"
#include "ports/page_requests.h"
#include "ports/scheduler.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// The identity of one download while it runs.
using DownloadId = std::uint64_t;

// How many bytes of a download arrived, and how many its response announced. The announced
// length is given only where the body is sent as is, so the two can be compared.
struct DownloadLength {
    std::uint64_t received = 0;
    std::optional<std::uint64_t> announced;
};

// A message that a page posted to the application's channel, with the host of the frame that
// really sent it (empty for frames without a host, such as blank or data documents).
struct ScriptMessage {
    std::string frameHost;
    nlohmann::json body;
    // The length of the body written as JSON, in characters. A message longer than the web
    // view's `messageLimit` arrives with this length and a null body: it is not read.
    std::size_t size = 0;
};

class ScriptMessageHandler {
public:
    virtual ~ScriptMessageHandler() = default;
    virtual void didReceiveScriptMessage(const ScriptMessage& message) = 0;
};

// How the web view is built. The web view keeps `messageHandler` strongly for its whole life.
// Pinch zoom is always on (WebKitGTK has no switch for it).
struct WebViewConfig {
    std::string userAgentSuffix;
    bool elementFullScreen = false;
    bool javaScript = true;
    // Two-finger swipes on a touchpad go back and forward in the view's history; see
    // WebView::setBackForwardGestures.
    bool backForwardGestures = false;
    Colour underPageColour;
    bool inspectable = false;
    std::string messageChannel;
    std::shared_ptr<ScriptMessageHandler> messageHandler;
    // The longest message body, as JSON text in characters, that is read and handed over whole;
    // zero hands over every one.
    std::size_t messageLimit = 0;
    // The engine's stand-in microphone and camera, for a display that has neither.
    bool mockCaptureDevices = false;
};

struct LoadRequest {
    std::string url;
    // A load that has not committed by then fails as timed out.
    Duration timeout {0};
};

struct NavigationError {
    enum class Kind {
        Cancelled, // the load was stopped or replaced by another
        Interrupted, // the engine ended the load after a policy decision
        TimedOut,
        Other,
    };
    Kind kind = Kind::Other;
    std::string domain;
    int code = 0;
    // The engine's own description, in the user's language; empty for a time-out.
    std::string message;
    // The address that failed to load.
    std::string url;
};

// The outcome of a script run in the page: a value (as JSON; undefined reads as null) or an error.
struct ScriptResult {
    bool ok = false;
    nlohmann::json value;
    std::string error;

    bool isTrue() const { return ok && value.is_boolean() && value.get<bool>(); }
    bool isString() const { return ok && value.is_string(); }
};
using ScriptCompletion = std::function<void(const ScriptResult&)>;

// Events of the web view. Every call arrives on the main thread.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void didStartNavigation() { }
    virtual void didReceiveRedirect() { }
    virtual void didCommitNavigation() { }
    // Also reported right after every failure, for the load that failed (WebKitGTK's order).
    virtual void didFinishNavigation() { }
    // `provisional`: the load failed before anything of the new page was shown.
    virtual void didFailNavigation(bool provisional, const NavigationError& error)
    {
        (void)provisional;
        (void)error;
    }
    virtual void contentProcessDidTerminate() { }
    // Asked for every navigation, in every frame, and for every response before it is shown.
    virtual PolicyAnswer decidePolicy(const NavigationAction& action)
    {
        (void)action;
        return PolicyAnswer::Allow;
    }
    virtual PolicyAnswer decidePolicy(const NavigationResponse& response)
    {
        (void)response;
        return PolicyAnswer::Allow;
    }
    // A page asked for a new window. The engine never gets one: the answer is always none.
    virtual void newWindowRequested(const std::optional<std::string>& url) { (void)url; }

    // Downloads, each known by the identity the web view gave it. The destination question must
    // be answered exactly once: a file (which may replace one only when `replace` is true), or
    // nothing to cancel the download.
    //
    // The engine reports a download in this order: the destination question; then, some time
    // after the answer, the file created at the destination; then finished or failed, never
    // both. A download cancelled at the question fails without a created file, and so does one
    // whose destination is refused because a file stands there that may not be replaced; the
    // engine then removes that file all the same, so a destination must be a name nobody holds.
    using DestinationAnswer = std::function<void(std::optional<std::filesystem::path> file, bool replace)>;
    virtual void downloadNeedsDestination(DownloadId id, const std::string& suggestedName, DestinationAnswer answer)
    {
        (void)id;
        (void)suggestedName;
        answer(std::nullopt, false);
    }
    virtual void downloadCreatedDestination(DownloadId id) { (void)id; }
    // `length`: what arrived, and what the response announced, so that a download the engine
    // calls finished although its connection broke early can be told from a complete one.
    virtual void downloadFinished(DownloadId id, const DownloadLength& length)
    {
        (void)id;
        (void)length;
    }
    virtual void downloadFailed(DownloadId id, const std::string& message)
    {
        (void)id;
        (void)message;
    }

    // A page's script dialog and its upload field's request for files, each answered through its
    // reply (see page_requests.h). Without an answer of the delegate's own, the user counts as
    // having cancelled.
    virtual void scriptDialogRequested(const ScriptDialogRequest& request, ScriptDialogReply reply)
    {
        (void)request;
        reply({});
    }
    virtual void fileChooserRequested(const FileChooserRequest& request, FileChooserReply reply)
    {
        (void)request;
        reply(std::nullopt);
    }
    // A page asks for a permission. Returns true when the answer comes through `reply`, now or
    // later; false leaves the request to the engine's own answer, and `reply` is never used.
    virtual bool permissionRequested(const PermissionRequest& request, PermissionReply reply)
    {
        (void)request;
        (void)reply;
        return false;
    }
};

class WebView {
public:
    virtual ~WebView() = default;

    // The web view holds its delegate weakly, and stops calling it once it is gone.
    virtual void setDelegate(std::weak_ptr<WebViewDelegate> delegate) = 0;
    virtual void load(const LoadRequest& request) = 0;
    // Shows a document made in memory, with no base address (it stands at the blank address).
    virtual void loadHtml(const std::string& html) = 0;
    virtual void reload() = 0;
    // Ends the page's content process, for a page whose script never lets go of it; the next
    // load starts a new one. The end is not reported as the content process's own.
    virtual void endContentProcess() { }
    // Switches the back and forward swipes on or off. While they are on, the engine keeps a
    // window-sized picture of every page left behind in the history, for the swipe to show.
    virtual void setBackForwardGestures(bool on) = 0;
    // The dictionaries that mark misspelt words in the page's text fields, most preferred first;
    // none leaves spelling unchecked, as it is until the first call. The engine reads each
    // dictionary on the main thread before the call returns.
    virtual void setSpellCheckingLanguages(const std::vector<std::string>& languages) = 0;
    // One entry back or forward in the view's history; nothing when there is none that way.
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    // The page zoom: a factor on the whole page layout (not on the text alone), 1.0 for a new
    // view. It stays when the view loads another page. The factor set is the factor read back.
    virtual double zoomLevel() const = 0;
    virtual void setZoomLevel(double level) = 0;
    // Downloads the address with the web view's session instead of showing it.
    virtual DownloadId download(const std::string& url) = 0;
    // Both run in the page's own script world; the completion always comes, later, on the main
    // thread, also when the script fails.
    virtual void evaluate(const std::string& script, ScriptCompletion completion) = 0;
    // Runs `body` as the body of an async function whose parameters are the members of `arguments`.
    virtual void callAsync(const std::string& body, const nlohmann::json& arguments, ScriptCompletion completion) = 0;
    virtual std::string currentUrl() const = 0;
    virtual bool isLoading() const = 0;
};

} // namespace orvanta
