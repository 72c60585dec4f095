#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// What a screen reader reads of a dialog the application shows: its texts, its buttons in the
// order they stand and its text fields, read over the accessibility bus from outside.
namespace e2e {

struct DialogField {
    std::string text;
    int width = 0;
    int height = 0;
};

struct DialogContents {
    // The window's title, empty when it has none.
    std::string title;
    std::vector<std::string> texts;
    // Left to right.
    std::vector<std::string> buttons;
    // Those of them that cannot be pressed now.
    std::vector<std::string> inactiveButtons;
    std::vector<DialogField> fields;
};

// The dialog (a showing alert, dialog or file chooser window) of the application of process `pid` that shows
// `text` or is titled so, or nothing when none is.
std::optional<DialogContents> dialogShowing(pid_t pid, const std::string& text);

// Presses the button named `button` of that dialog, as a screen reader's user does; returns
// whether there was one to press.
bool pressDialogButton(pid_t pid, const std::string& text, const std::string& button);

// Puts `value` into the text field of that dialog that has the keyboard focus, or into its only
// text field, in one step as a screen reader or a paste does; returns whether there was such a
// field. Typing key by key races with a file chooser's completion, which can add to the text
// between two keys.
bool fillDialogField(pid_t pid, const std::string& text, const std::string& value);

// Whether one of that dialog's text fields holds exactly `value`.
bool dialogFieldHolds(pid_t pid, const std::string& text, const std::string& value);

} // namespace e2e
