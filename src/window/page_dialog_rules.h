#pragma once

#include "config/language.h"
#include "ports/dialogs.h"
#include "ports/geometry.h"
#include "ports/page_requests.h"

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

// The page's text as the message; "OK" alone for an alert, "OK" then the cancel button for a
// confirmation and a text prompt, whose field holds the suggested text.
PageAlert pageAlertFor(const ScriptDialogRequest& request, Language language);

// What the page gets back when its dialog ended: true, or the field's text (which may be empty),
// only when the first button ("OK") was chosen; otherwise false, or no string at all, whatever
// the field holds.
ScriptDialogAnswer scriptDialogAnswer(ScriptDialogKind kind, const PageAlertResponse& response);
// The answer to a request the window gives without showing anything: a page that asks before it
// is left is left, as the platform's web view does elsewhere when nobody answers, since the
// window never asks that question. Nothing for the dialogs the user answers.
std::optional<ScriptDialogAnswer> answerWithoutAsking(const ScriptDialogRequest& request);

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
