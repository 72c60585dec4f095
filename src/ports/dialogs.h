#pragma once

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
};

} // namespace orvanta
