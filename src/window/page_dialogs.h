#pragma once

#include "ports/dialogs.h"
#include "ports/page_requests.h"

namespace orvanta {

class Config;

// The page's dialogs and permissions: its alerts, confirmations and text prompts and its upload
// fields' file choosers appear modal on the main window, the microphone is the service's own
// pages' without asking, and the user decides about any other use of microphone or camera.
//
// Nothing here keeps state between requests. Every dialog's completion holds only the engine's
// reply, never this role, so that the page gets its answer whenever the dialog ends, also after
// the window's roles have gone.
class PageDialogs final {
public:
    // What the page's dialogs work with. It outlives them.
    struct Parts {
        // Which service, which language, the settings.
        const Config& config;
        Dialogs& dialogs;
    };

    explicit PageDialogs(Parts parts);

    void scriptDialogRequested(const ScriptDialogRequest& request, ScriptDialogReply reply);
    void fileChooserRequested(const FileChooserRequest& request, FileChooserReply reply);
    // Returns false for requests left to the engine's own answer.
    bool permissionRequested(const PermissionRequest& request, PermissionReply reply);

private:
    Parts parts_;
};

} // namespace orvanta
