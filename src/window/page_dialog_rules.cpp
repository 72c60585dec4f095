/*
 * Translates between a page's requests and the window's dialogs without showing anything itself.
 * For script dialogs, answerWithoutAsking covers the kind that needs no dialog, pageAlertFor
 * describes the dialog for the others, and scriptDialogAnswer turns the user's response into the
 * page's answer. For permissions, decidePermission picks the outcome and permissionChoice
 * describes the question for AskUser. Button positions tie these functions together, so their
 * order is part of the contract.
 */
#include "window/page_dialog_rules.h"

#include "config/url.h"
#include "window/texts.h"

namespace orvanta {
namespace {

// The host of the origin's address; an address that does not parse names no host.
std::string hostOf(const std::string& origin)
{
    const auto url = Url::parse(origin);
    return url ? url->host() : std::string();
}

} // namespace

PageAlert pageAlertFor(const ScriptDialogRequest& request, Language language)
{
    PageAlert alert;
    alert.message = request.message;
    alert.buttons.push_back(WindowTexts::okButton.in(language));
    // Cancel has to come second, because scriptDialogAnswer takes index 0 for consent.
    if (request.kind != ScriptDialogKind::Alert) alert.buttons.push_back(WindowTexts::cancelButton.in(language));
    if (request.kind == ScriptDialogKind::Prompt) alert.field = PageAlert::Field {request.defaultText, promptFieldSize};
    return alert;
}

ScriptDialogAnswer scriptDialogAnswer(ScriptDialogKind kind, const PageAlertResponse& response)
{
    const bool confirmed = response.button == std::size_t {0};
    ScriptDialogAnswer answer;
    switch (kind) {
    case ScriptDialogKind::Alert: break;
    case ScriptDialogKind::Confirm: answer.confirmed = confirmed; break;
    case ScriptDialogKind::Prompt:
        // Without confirmation the text stays unset, which differs from an empty string the user
        // confirmed.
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
    // A request naming neither device stops here too, so whatever passes wants at least one of
    // them.
    if (request.display || (!request.microphone && !request.camera)) return PermissionDecision::EngineDefault;
    // On the service's host the microphone alone is granted, while the camera, with or without the
    // microphone, falls through to AskUser.
    if (request.microphone && !request.camera && hostOf(request.origin) == serviceHost) {
        return PermissionDecision::Grant;
    }
    return PermissionDecision::AskUser;
}

Choice permissionChoice(const PermissionRequest& request, Language language)
{
    using WindowTexts::Devices;
    // No camera is read as microphone only, which holds because decidePermission never answers
    // AskUser for a request with neither device.
    const Devices devices = !request.camera ? Devices::Microphone
        : request.microphone                ? Devices::CameraAndMicrophone
                                            : Devices::Camera;
    Choice choice;
    choice.title = WindowTexts::permissionQuestion(hostOf(request.origin), devices).in(language);
    choice.message = WindowTexts::permissionAdvice.in(language);
    // The order must match permissionAllowButton, which is 1, and cancelButton below, which is 0;
    // swapped, Escape would pick the allowing button.
    choice.buttons = {WindowTexts::denyButton.in(language), WindowTexts::allowButton.in(language)};
    choice.cancelButton = 0;
    return choice;
}

} // namespace orvanta
