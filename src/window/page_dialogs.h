#pragma once

#include "ports/dialogs.h"
#include "ports/log.h"
#include "ports/page_requests.h"
#include "ports/scheduler.h"
#include "window/page_dialog_rules.h"

#include <functional>
#include <memory>

namespace orvanta {

class Config;

// The page's dialogs and permissions: its alerts, confirmations and text prompts and its upload
// fields' file choosers appear modal on the main window, the microphone is the service's own
// pages' without asking, and the user decides about any other use of microphone or camera.
//
// The only state kept between requests is the pace of the page's script dialogs, so that a page
// raising them in a loop cannot trap the user. Every dialog's completion holds the engine's reply
// and that pace only weakly, never this role, so that the page gets its answer whenever the dialog
// ends, also after the window's roles have gone.
class PageDialogs final {
public:
    // What the page's dialogs work with. It outlives them.
    struct Parts {
        // Which service and which language.
        const Config& config;
        Dialogs& dialogs;
        Scheduler& scheduler;
        Log& log;
        // The page began to loop its dialogs straight after an opening closed one: its script
        // may hold the opening up for ever. Called once the page's dialog has its answer.
        std::function<void()> pageHoldsOpening;
    };

    explicit PageDialogs(Parts parts);

    void scriptDialogRequested(const ScriptDialogRequest& request, ScriptDialogReply reply);
    void fileChooserRequested(const FileChooserRequest& request, FileChooserReply reply);
    // Returns false for requests left to the engine's own answer.
    bool permissionRequested(const PermissionRequest& request, PermissionReply reply);

    // An opening goes ahead of the page: a script dialog that is up is closed as if cancelled,
    // since the page can go nowhere while its script waits on it.
    void openingBegins();
    // The window shows another document.
    void pageLeft();
    // The page raises its dialogs in a loop, which are answered without being shown.
    bool pageLooping() const { return pace_->looping(); }

private:
    Parts parts_;
    std::shared_ptr<DialogPace> pace_ = std::make_shared<DialogPace>();
    // A script dialog of the page is up.
    std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
};

} // namespace orvanta
