#pragma once

#include "ports/geometry.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

struct SaveRequest {
    std::filesystem::path folder;
    std::string name;
    std::string message;
};

struct FolderRequest {
    // Where the chooser starts.
    std::filesystem::path folder;
    // The desktop's chooser has no line for a message of its own; its title carries it.
    std::string title;
    // The confirming button's label.
    std::string acceptLabel;
};

// An alert that asks the user to choose one of its buttons.
struct Choice {
    std::string title;
    std::string message;
    // At least one. The first is the default, chosen by Return; the desktop places them as its
    // own dialogs do.
    std::vector<std::string> buttons;
    // The button that Escape and closing the dialog choose.
    std::size_t cancelButton = 0;
    bool operator==(const Choice&) const = default;
};

// A page's script dialog as the main window shows it: the page's text as its message, its
// buttons, and for a text prompt a one-line field.
struct PageAlert {
    std::string message;
    // At least one. The first is the default, chosen by Return.
    std::vector<std::string> buttons;
    struct Field {
        std::string text;
        Size size;
        bool operator==(const Field&) const = default;
    };
    std::optional<Field> field;
    bool operator==(const PageAlert&) const = default;
};

// How a page's dialog ended: the index of the button chosen, or nothing when it ended another
// way (Escape, or closed with its window); and what its field held then.
struct PageAlertResponse {
    std::optional<std::size_t> button;
    std::string fieldText;
};

// A chooser of files to upload.
struct FileChoice {
    std::string title;
    std::string acceptLabel;
    bool multiple = false;
    // Folders may be chosen as well as files.
    bool directories = false;
    bool operator==(const FileChoice&) const = default;
};

// The desktop's own dialogs, modal on the main window.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Asks where to save; the answer is the chosen file, or nothing when the user cancelled.
    virtual void askSaveLocation(const SaveRequest& request,
                                 std::function<void(std::optional<std::filesystem::path>)> answer) = 0;
    // Asks for one folder; the user may create one in the chooser. The chooser comes in front of
    // other applications' windows, also when the user came from the tray over another
    // application. The answer is the chosen folder, or nothing when the user cancelled; a desktop
    // without a folder chooser answers nothing at once.
    virtual void chooseFolder(const FolderRequest& request,
                              std::function<void(std::optional<std::filesystem::path>)> answer)
    {
        (void)request;
        answer(std::nullopt);
    }
    virtual void showAlert(const std::string& title, const std::string& message) = 0;
    // Shows the choice in front, also when the main window is hidden, and answers the index of
    // the chosen button, once, when the dialog is gone.
    virtual void askChoice(const Choice& choice, std::function<void(std::size_t)> answer) = 0;
    // Shows a page's dialog modal on the main window and answers, once, how it ended; also when
    // it goes away with its window.
    virtual void showPageAlert(const PageAlert& alert, std::function<void(const PageAlertResponse&)> answer)
    {
        (void)alert;
        answer({});
    }
    // Closes every page dialog that is up, each answering as one closed without a button does,
    // before this returns.
    virtual void dismissPageAlerts() { }
    // Asks for files to upload, modal on the main window; the answer is the chosen files, or
    // nothing when the user cancelled.
    virtual void chooseFiles(const FileChoice& choice,
                             std::function<void(std::optional<std::vector<std::filesystem::path>>)> answer)
    {
        (void)choice;
        answer(std::nullopt);
    }
};

} // namespace orvanta
