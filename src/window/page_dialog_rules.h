#pragma once

#include "config/language.h"
#include "ports/dialogs.h"
#include "ports/geometry.h"
#include "ports/page_requests.h"
#include "ports/scheduler.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the window shows for each request of a page and what the page gets back, as plain
// functions: the dialogs' buttons and field, the answers, the chooser, and which permission
// requests are granted without asking.
namespace orvanta {

// The text prompt's one-line field.
inline constexpr Size promptFieldSize {280, 24};

// The most of a page's text that its dialog shows: a few screens' worth, in whole characters
// and bytes both, since one character can be of any length. Laying out megabytes of text would
// hold the main loop, and with it everything the application does, for minutes.
inline constexpr std::size_t dialogTextCharacters = 3000;
inline constexpr std::size_t dialogTextBytes = 12 * 1024;
// The page's text as its dialog shows it: whole when within the bounds, otherwise its start cut
// on a character's boundary and ended with " …".
std::string dialogText(std::string_view text);

// The page's text (cut to what a dialog shows) as the message; "OK" alone for an alert, "OK" then the cancel button for
// a confirmation and a text prompt, whose field holds the suggested text.
PageAlert pageAlertFor(const ScriptDialogRequest& request, Language language);

// What the page gets back when its dialog ended: true, or the field's text (which may be empty),
// only when the first button ("OK") was chosen; otherwise false, or no string at all, whatever
// the field holds.
ScriptDialogAnswer scriptDialogAnswer(ScriptDialogKind kind, const PageAlertResponse& response);
// The answer to a request the window gives without showing anything: a page that asks before it
// is left is left, as the platform's web view does elsewhere when nobody answers, since the
// window never asks that question. Nothing for the dialogs the user answers.
std::optional<ScriptDialogAnswer> answerWithoutAsking(const ScriptDialogRequest& request);

// A page that raises its dialogs one after the other, each soon after the last was answered,
// keeps the user from anything else: every Return brings the next. A third dialog in a row, each
// asked for within a second of the one before it ending, shows the page is looping: it and every
// further dialog of the page are answered without being shown, as if cancelled, until the page is
// left.
inline constexpr Duration dialogLoopGap = std::chrono::seconds(1);
inline constexpr int dialogLoopLength = 3;

class DialogPace {
public:
    // A dialog is asked for: whether it is shown. Once false, false until the page is left.
    bool admit(TimePoint now);
    // The dialog shown last has ended.
    void ended(TimePoint now);
    // The dialog shown last was closed by the application for an opening: a page that asks
    // again straight away is looping, and is not shown that dialog.
    void dismissed(TimePoint now);
    // Another document came: its dialogs start afresh.
    void pageLeft();
    bool looping() const { return looping_; }
    // The page began to loop straight after an opening closed its dialog: a script that asks
    // again at once may never let the opening's load through.
    bool holdsOpening() const { return holdsOpening_; }

private:
    std::optional<TimePoint> lastEnd_;
    // How many dialogs in a row came within the gap after the one before them ended.
    int run_ = 0;
    bool looping_ = false;
    bool dismissed_ = false;
    bool holdsOpening_ = false;
};

// Several files exactly when the page allows them, folders as well when it allows them, and no
// filter on the files' types.
FileChoice fileChoiceFor(const FileChooserRequest& request, Language language);

// What becomes of a page's permission request.
enum class PermissionDecision {
    Grant, // without asking anyone
    AskUser, // the user decides in a dialog of the application's
    EngineDefault, // the engine's own answer, as for any request the window does not handle
};
// The service's own pages may use the microphone alone without asking; any other use of the
// microphone or the camera is the user's decision. Screen capture and every other kind of
// request keep the engine's answer. Hosts compare as exact, case-sensitive strings.
PermissionDecision decidePermission(const PermissionRequest& request, std::string_view serviceHost);

// The dialog that asks the user: naming the host and the devices, with "Don't Allow" as the
// default and the answer to Escape, so that a Return meant for the page never grants anything.
Choice permissionChoice(const PermissionRequest& request, Language language);
// The index of the permission choice's allowing button.
inline constexpr std::size_t permissionAllowButton = 1;

} // namespace orvanta
