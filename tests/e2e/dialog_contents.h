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

} // namespace e2e
