#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a page asks of its host beyond navigation: a script dialog, files for an upload field, or
// a permission; and how each is answered.
namespace orvanta {

// The dialogs a page's script can ask for: the three of its own, and the question whether to
// leave a page that asks before it is left.
enum class ScriptDialogKind { Alert, Confirm, Prompt, BeforeLeaving };

struct ScriptDialogRequest {
    ScriptDialogKind kind = ScriptDialogKind::Alert;
    // The page's text, exactly as the page gave it.
    std::string message;
    // A prompt's suggested answer; empty when the page gave none.
    std::string defaultText;
};

// What the page's script gets back: a confirmation's true or false, and a prompt's text or no
// string at all (null in the page, which differs from an empty text). An alert gets nothing.
struct ScriptDialogAnswer {
    bool confirmed = false;
    std::optional<std::string> text;
    bool operator==(const ScriptDialogAnswer&) const = default;
};

// An upload field's request for files.
struct FileChooserRequest {
    bool allowsMultipleSelection = false;
    // Whether folders may be chosen as well. WebKitGTK's request does not say, so its adapter
    // always gives false.
    bool allowsDirectories = false;
};

// A page's request for a permission. Only media capture is told apart; every other kind is
// left to the engine's own answer.
struct PermissionRequest {
    enum class Kind { MediaCapture, Other };
    Kind kind = Kind::Other;
    bool microphone = false;
    bool camera = false;
    // Capture of the screen or of a window.
    bool display = false;
    // The address of the origin that asks; only its scheme, host and port count. WebKitGTK does
    // not say which frame asks, so its adapter gives the address of the main frame's document.
    std::string origin;
};

// The answers the engine waits for. Each is given once, now or later. A reply dropped without
// being given answers as the user's cancel would (no confirmation, no text, no files, no
// permission), so a page never waits for ever when whatever held its request goes away.
using ScriptDialogReply = std::function<void(const ScriptDialogAnswer&)>;
using FileChooserReply = std::function<void(const std::optional<std::vector<std::filesystem::path>>&)>;
using PermissionReply = std::function<void(bool granted)>;

} // namespace orvanta
