#include "linux/gtk_web_view_page_requests.h"

#include "linux/gtk_web_view_loads.h"
#include "linux/guarded_callback.h"

#include <memory>
#include <vector>

namespace orvanta::gtk {
namespace {

// A script dialog the page's script waits on, until it is answered. The engine closes a dialog
// itself when the signal returns, unless someone took a reference to answer it later: so within
// the signal an answer is only set, and a reference is taken only for a reply still held when the
// signal returns, to close the dialog with its answer (or unanswered) later.
class PendingScriptDialog {
public:
    explicit PendingScriptDialog(WebKitScriptDialog* dialog)
        : dialog_(dialog)
    {
    }
    ~PendingScriptDialog()
    {
        if (!held_) return;
        // Closed unanswered, the engine gives the page false for a confirmation and null for a
        // text prompt.
        if (!answered_) webkit_script_dialog_close(dialog_);
        webkit_script_dialog_unref(dialog_);
    }
    PendingScriptDialog(const PendingScriptDialog&) = delete;
    PendingScriptDialog& operator=(const PendingScriptDialog&) = delete;

    void answer(const ScriptDialogAnswer& answer)
    {
        if (answered_) return;
        answered_ = true;
        switch (webkit_script_dialog_get_dialog_type(dialog_)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog_, answer.confirmed);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            // No text set is the absent answer, null in the page.
            if (answer.text) webkit_script_dialog_prompt_set_text(dialog_, answer.text->c_str());
            break;
        default: break;
        }
        if (held_) webkit_script_dialog_close(dialog_);
    }
    // The signal returns; `replyHeld`: the reply is still held by someone, to be given later.
    void signalReturns(bool replyHeld)
    {
        if (answered_) return;
        if (replyHeld) {
            held_ = true;
            webkit_script_dialog_ref(dialog_);
        } else {
            // Dropped unanswered: the engine closes it with the cancel answer.
            answered_ = true;
        }
    }

private:
    WebKitScriptDialog* dialog_;
    bool held_ = false;
    bool answered_ = false;
};

// An upload field's request, until files are chosen or it is cancelled.
class PendingFileChooser {
public:
    explicit PendingFileChooser(WebKitFileChooserRequest* request)
        : request_(WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request)))
    {
    }
    ~PendingFileChooser()
    {
        answer(std::nullopt);
        g_object_unref(request_);
    }
    PendingFileChooser(const PendingFileChooser&) = delete;
    PendingFileChooser& operator=(const PendingFileChooser&) = delete;

    void answer(const std::optional<std::vector<std::filesystem::path>>& files)
    {
        if (answered_) return;
        answered_ = true;
        if (!files || files->empty()) {
            webkit_file_chooser_request_cancel(request_);
            return;
        }
        std::vector<const gchar*> names;
        for (const auto& file : *files) names.push_back(file.c_str());
        names.push_back(nullptr);
        webkit_file_chooser_request_select_files(request_, names.data());
    }

private:
    WebKitFileChooserRequest* request_;
    bool answered_ = false;
};

// A permission request the delegate took, until it is allowed or denied.
class PendingPermission {
public:
    explicit PendingPermission(WebKitPermissionRequest* request)
        : request_(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)))
    {
    }
    ~PendingPermission()
    {
        answer(false);
        g_object_unref(request_);
    }
    PendingPermission(const PendingPermission&) = delete;
    PendingPermission& operator=(const PendingPermission&) = delete;

    void answer(bool granted)
    {
        if (answered_) return;
        answered_ = true;
        if (granted) {
            webkit_permission_request_allow(request_);
        } else {
            webkit_permission_request_deny(request_);
        }
    }
    // The engine answers by itself: nothing is given from here on.
    void leaveToEngine() { answered_ = true; }

private:
    WebKitPermissionRequest* request_;
    bool answered_ = false;
};

PermissionRequest translatePermission(WebKitPermissionRequest* request, const std::string& origin)
{
    PermissionRequest out;
    out.origin = origin;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        out.kind = PermissionRequest::Kind::MediaCapture;
        out.microphone = webkit_user_media_permission_is_for_audio_device(media);
        out.camera = webkit_user_media_permission_is_for_video_device(media);
        out.display = webkit_user_media_permission_is_for_display_device(media);
    }
    return out;
}

} // namespace

GtkWebViewPageRequests::GtkWebViewPageRequests(WebKitWebView* view, const GtkWebViewLoads& loads,
                                               const std::weak_ptr<WebViewDelegate>& delegate, bool mockCaptureDevices)
    : loads_(loads)
    , delegate_(delegate)
    , signals_(view)
{
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    // Pages may ask for the microphone and the camera, as they may in the platform's web view
    // elsewhere; whether they get them is decided per request.
    webkit_settings_set_enable_media_stream(settings, TRUE);
    // Asked for by the end-to-end tests only: the virtual display has no microphone or camera, and
    // without a device the engine refuses a page's request before anyone is asked.
    if (mockCaptureDevices) webkit_settings_set_enable_mock_capture_devices(settings, TRUE);

    // The dialog and the file chooser are always taken: a reply that never came answers as
    // cancelled.
    signals_.connect(
        "script-dialog",
        +[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) -> gboolean {
            guarded("script-dialog", [&] { static_cast<GtkWebViewPageRequests*>(self)->scriptDialog(dialog); });
            return TRUE;
        },
        this);
    signals_.connect(
        "run-file-chooser",
        +[](WebKitWebView*, WebKitFileChooserRequest* request, gpointer self) -> gboolean {
            guarded("run-file-chooser", [&] { static_cast<GtkWebViewPageRequests*>(self)->fileChooser(request); });
            return TRUE;
        },
        this);
    signals_.connect(
        "permission-request",
        +[](WebKitWebView*, WebKitPermissionRequest* request, gpointer self) -> gboolean {
            // A request the delegate may have taken before something went wrong is denied once
            // its reply is dropped, as is one the engine is left holding.
            return guarded("permission-request", true,
                           [&] { return static_cast<GtkWebViewPageRequests*>(self)->permission(request); })
                ? TRUE
                : FALSE;
        },
        this);
}

void GtkWebViewPageRequests::scriptDialog(WebKitScriptDialog* dialog)
{
    ScriptDialogRequest request;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: request.kind = ScriptDialogKind::Alert; break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: request.kind = ScriptDialogKind::Confirm; break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: request.kind = ScriptDialogKind::Prompt; break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: request.kind = ScriptDialogKind::BeforeLeaving; break;
    }
    const char* message = webkit_script_dialog_get_message(dialog);
    request.message = message != nullptr ? message : "";
    if (request.kind == ScriptDialogKind::Prompt) {
        const char* suggested = webkit_script_dialog_prompt_get_default_text(dialog);
        request.defaultText = suggested != nullptr ? suggested : "";
    }
    // Answered now or when the user has answered; the main loop runs on meanwhile.
    auto pending = std::make_shared<PendingScriptDialog>(dialog);
    // However the delegate returns, the dialog learns whether its reply is still held.
    struct SignalReturns {
        const std::shared_ptr<PendingScriptDialog>& pending;
        ~SignalReturns() { pending->signalReturns(pending.use_count() > 1); }
    } signalReturns {pending};
    if (auto delegate = delegate_.lock()) {
        delegate->scriptDialogRequested(request,
                                        [pending](const ScriptDialogAnswer& answer) { pending->answer(answer); });
    }
}

void GtkWebViewPageRequests::fileChooser(WebKitFileChooserRequest* request)
{
    FileChooserRequest translated;
    translated.allowsMultipleSelection = webkit_file_chooser_request_get_select_multiple(request);
    // The engine's request does not say whether the field takes folders.
    translated.allowsDirectories = false;
    auto pending = std::make_shared<PendingFileChooser>(request);
    if (auto delegate = delegate_.lock()) {
        delegate->fileChooserRequested(
            translated,
            [pending](const std::optional<std::vector<std::filesystem::path>>& files) { pending->answer(files); });
    }
}

bool GtkWebViewPageRequests::permission(WebKitPermissionRequest* request)
{
    auto delegate = delegate_.lock();
    if (!delegate) return false;
    // The request does not name the frame or origin that asks; the main frame's document stands
    // for it. A frame of another host can ask only where the page delegated the permission to it.
    auto pending = std::make_shared<PendingPermission>(request);
    const bool taken = delegate->permissionRequested(translatePermission(request, loads_.committedUri()),
                                                     [pending](bool granted) { pending->answer(granted); });
    if (!taken) pending->leaveToEngine();
    return taken;
}

} // namespace orvanta::gtk
