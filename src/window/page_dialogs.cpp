/*
 * Script dialogs and permission requests first go to the dialog rules, which may settle them at
 * once; file choosers always go to the user. What remains becomes a dialog in the configured
 * language, whose completion owns the engine's reply and translates the user's response into it. A
 * handler can therefore return before its request is answered.
 */
#include "window/page_dialogs.h"

#include "config/config.h"
#include "window/page_dialog_rules.h"

#include <utility>

namespace orvanta {

PageDialogs::PageDialogs(Parts parts)
    : parts_(parts)
{
}

void PageDialogs::scriptDialogRequested(const ScriptDialogRequest& request, ScriptDialogReply reply)
{
    // An answer the rules already have is given before this method returns, and no dialog appears.
    if (const auto answer = answerWithoutAsking(request)) return reply(*answer);
    parts_.dialogs.showPageAlert(pageAlertFor(request, parts_.config.language()),
                                 [kind = request.kind, reply = std::move(reply)](const PageAlertResponse& response) {
                                     reply(scriptDialogAnswer(kind, response));
                                 });
}

void PageDialogs::fileChooserRequested(const FileChooserRequest& request, FileChooserReply reply)
{
    parts_.dialogs.chooseFiles(fileChoiceFor(request, parts_.config.language()),
                               [reply = std::move(reply)](std::optional<std::vector<std::filesystem::path>> files) {
                                   // A confirmed chooser with nothing in it chose nothing.
                                   if (files && files->empty()) files.reset();
                                   reply(files);
                               });
}

bool PageDialogs::permissionRequested(const PermissionRequest& request, PermissionReply reply)
{
    switch (decidePermission(request, parts_.config.serviceHost())) {
    // The reply is left uncalled here, because false hands the request back to the engine.
    case PermissionDecision::EngineDefault: return false;
    case PermissionDecision::Grant: reply(true); return true;
    case PermissionDecision::AskUser: break;
    }
    // Every button other than the allowing one replies false.
    parts_.dialogs.askChoice(
        permissionChoice(request, parts_.config.language()),
        [reply = std::move(reply)](std::size_t button) { reply(button == permissionAllowButton); });
    // True means the request is taken, although the reply comes later.
    return true;
}

} // namespace orvanta
