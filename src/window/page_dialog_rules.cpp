/*
 * Turns a page's requests into what the window shows, and the user's response back into the page's
 * answer. A script dialog goes through answerWithoutAsking, then DialogPace::admit, and is built
 * by pageAlertFor if admitted; scriptDialogAnswer translates how it ended. For permissions,
 * decidePermission picks the outcome and permissionChoice words the question when the user must
 * decide. DialogPace alone keeps state between calls, and it measures from the last reported end,
 * so the end of each shown dialog has to reach it.
 */
#include "window/page_dialog_rules.h"

#include "app/graphemes.h"
#include "config/url.h"
#include "window/texts.h"

#include <algorithm>

namespace orvanta {
namespace {

// The host of the origin's address; an address that does not parse names no host.
std::string hostOf(const std::string& origin)
{
    const auto url = Url::parse(origin);
    return url ? url->host() : std::string();
}

} // namespace

std::string dialogText(std::string_view text)
{
    std::size_t kept = graphemePrefixLength(text, dialogTextCharacters, dialogTextBytes);
    if (kept == text.size()) return std::string(text);
    // The ellipsis brings its own space.
    while (kept > 0 && (text[kept - 1] == ' ' || text[kept - 1] == '\n')) --kept;
    return std::string(text.substr(0, kept)) + " \u2026";
}

PageAlert pageAlertFor(const ScriptDialogRequest& request, Language language)
{
    PageAlert alert;
    alert.message = dialogText(request.message);
    alert.buttons.push_back(WindowTexts::okButton.in(language));
    if (request.kind != ScriptDialogKind::Alert) alert.buttons.push_back(WindowTexts::cancelButton.in(language));
    if (request.kind == ScriptDialogKind::Prompt)
        alert.field = PageAlert::Field {dialogText(request.defaultText), promptFieldSize};
    return alert;
}

ScriptDialogAnswer scriptDialogAnswer(ScriptDialogKind kind, const PageAlertResponse& response)
{
    // Index 0 is the OK button that pageAlertFor pushes first; the order there and this index must
    // change together.
    const bool confirmed = response.button == std::size_t {0};
    ScriptDialogAnswer answer;
    switch (kind) {
    case ScriptDialogKind::Alert: break;
    case ScriptDialogKind::Confirm: answer.confirmed = confirmed; break;
    case ScriptDialogKind::Prompt:
        // Without OK the text stays unset, which keeps a cancelled prompt distinct from one
        // confirmed with an empty field.
        if (confirmed) answer.text = response.fieldText;
        break;
    case ScriptDialogKind::BeforeLeaving: answer.confirmed = true; break;
    }
    return answer;
}

std::optional<ScriptDialogAnswer> answerWithoutAsking(const ScriptDialogRequest& request)
{
    if (request.kind == ScriptDialogKind::BeforeLeaving) return ScriptDialogAnswer {true, std::nullopt};
    return std::nullopt;
}

// With dialogs ending at 10.0 s and 12.0 s, requests at 10.5 s and 12.8 s make runs of 2 and 3, so
// the latter is refused; a request at 13.5 s instead would start again at 1. A gap of exactly one
// second still counts as soon.
bool DialogPace::admit(TimePoint now)
{
    if (looping_) return false;
    const bool soonAfterLast = lastEnd_ && now - *lastEnd_ <= dialogLoopGap;
    run_ = soonAfterLast ? run_ + 1 : 1;
    looping_ = run_ >= dialogLoopLength;
    holdsOpening_ = looping_ && soonAfterLast && dismissed_;
    dismissed_ = false;
    return !looping_;
}

void DialogPace::ended(TimePoint now)
{
    lastEnd_ = now;
}

void DialogPace::dismissed(TimePoint now)
{
    lastEnd_ = now;
    // Raises the run to at least 2, so a single further request within the gap reaches 3 and is
    // refused, while a later one starts at 1.
    run_ = std::max(run_, dialogLoopLength - 1);
    dismissed_ = true;
}

void DialogPace::pageLeft()
{
    *this = DialogPace {};
}

FileChoice fileChoiceFor(const FileChooserRequest& request, Language language)
{
    FileChoice choice;
    choice.title = WindowTexts::openTitle.in(language);
    choice.acceptLabel = WindowTexts::openTitle.in(language);
    choice.multiple = request.allowsMultipleSelection;
    choice.directories = request.allowsDirectories;
    return choice;
}

PermissionDecision decidePermission(const PermissionRequest& request, std::string_view serviceHost)
{
    if (request.kind != PermissionRequest::Kind::MediaCapture) return PermissionDecision::EngineDefault;
    // A request that includes the display stays with the engine even if it also names the
    // microphone.
    if (request.display || (!request.microphone && !request.camera)) return PermissionDecision::EngineDefault;
    if (request.microphone && !request.camera && hostOf(request.origin) == serviceHost) {
        return PermissionDecision::Grant;
    }
    return PermissionDecision::AskUser;
}

Choice permissionChoice(const PermissionRequest& request, Language language)
{
    using WindowTexts::Devices;
    // Relies on decidePermission having chosen AskUser: with neither device set, this would name
    // the microphone.
    const Devices devices = !request.camera ? Devices::Microphone
        : request.microphone                ? Devices::CameraAndMicrophone
                                            : Devices::Camera;
    Choice choice;
    choice.title = WindowTexts::permissionQuestion(hostOf(request.origin), devices).in(language);
    choice.message = WindowTexts::permissionAdvice.in(language);
    choice.buttons = {WindowTexts::denyButton.in(language), WindowTexts::allowButton.in(language)};
    choice.cancelButton = 0;
    return choice;
}

} // namespace orvanta
