/*
 * Carries a page's dialog, file and permission requests to the application's dialogs and brings
 * the answers back through the engine's reply. The decisions come from the plain functions of the
 * dialog rules; this class adds the clock, the log and the callbacks. Script dialogs share two
 * pieces of state, the pace and whether one is showing, which their completions reach through weak
 * pointers.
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
    if (const auto answer = answerWithoutAsking(request)) return reply(*answer);
    // Read before admit, which may set it, so that the log line and the pageHoldsOpening call
    // happen for the request that starts the loop and not for those refused after it.
    const bool wasLooping = pace_->looping();
    if (!pace_->admit(parts_.scheduler.now())) {
        if (!wasLooping) {
            parts_.log.line("Orvanta: Die Seite öffnet Dialog um Dialog; bis sie verlassen wird, werden ihre Dialoge "
                            "ohne Anzeige beantwortet");
        }
        reply(scriptDialogAnswer(request.kind, PageAlertResponse {}));
        if (!wasLooping && pace_->holdsOpening() && parts_.pageHoldsOpening) parts_.pageHoldsOpening();
        return;
    }
    *showing_ = true;
    parts_.dialogs.showPageAlert(pageAlertFor(request, parts_.config.language()),
                                 [kind = request.kind, reply = std::move(reply),
                                  pace = std::weak_ptr<DialogPace>(pace_), showing = std::weak_ptr<bool>(showing_),
                                  &scheduler = parts_.scheduler](const PageAlertResponse& response) {
                                     // Both updates come before the reply: if the reply led
                                     // straight to another dialog, clearing the flag afterwards
                                     // would mark that new dialog as gone. The scheduler is
                                     // touched only while the pace still exists.
                                     if (auto shown = showing.lock()) *shown = false;
                                     if (auto held = pace.lock()) held->ended(scheduler.now());
                                     reply(scriptDialogAnswer(kind, response));
                                 });
}

void PageDialogs::openingBegins()
{
    // With nothing showing, the pace must not record a dismissal, or the page's next dialog could
    // be taken for a loop.
    if (!*showing_) return;
    // Closing answers the dialog, which marks its end; the dismissal comes after it.
    parts_.dialogs.dismissPageAlerts();
    pace_->dismissed(parts_.scheduler.now());
}

void PageDialogs::pageLeft()
{
    // Resets the shared pace in place, so completions holding a weak pointer to it still find it.
    pace_->pageLeft();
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

// True means the reply has been called or is handed to the dialog; on false it is dropped
// uncalled.
bool PageDialogs::permissionRequested(const PermissionRequest& request, PermissionReply reply)
{
    switch (decidePermission(request, parts_.config.serviceHost())) {
    case PermissionDecision::EngineDefault: return false;
    case PermissionDecision::Grant: reply(true); return true;
    case PermissionDecision::AskUser: break;
    }
    parts_.dialogs.askChoice(
        permissionChoice(request, parts_.config.language()),
        [reply = std::move(reply)](std::size_t button) { reply(button == permissionAllowButton); });
    return true;
}

} // namespace orvanta
