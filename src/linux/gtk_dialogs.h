/*
 * Save, folder and choice requests return once their dialog is shown; the answer waits on the heap
 * until the response handler releases the dialog and calls it.
 */
#pragma once

#include "ports/dialogs.h"

#include <gtk/gtk.h>

namespace orvanta::gtk {

// Native dialogs, modal on the application's window.
class GtkDialogs final : public Dialogs {
public:
    explicit GtkDialogs(GtkApplication* application)
        : application_(application)
    {
    }

    void askSaveLocation(const SaveRequest& request,
                         std::function<void(std::optional<std::filesystem::path>)> answer) override;
    void chooseFolder(const FolderRequest& request,
                      std::function<void(std::optional<std::filesystem::path>)> answer) override;
    void showAlert(const std::string& title, const std::string& message) override;
    // Answers with a button's index: Escape with three buttons and cancelButton 2 answers 2.
    void askChoice(const Choice& choice, std::function<void(std::size_t)> answer) override;
    void showPageAlert(const PageAlert& alert, std::function<void(const PageAlertResponse&)> answer) override;
    void dismissPageAlerts() override;
    void chooseFiles(const FileChoice& choice,
                     std::function<void(std::optional<std::vector<std::filesystem::path>>)> answer) override;

private:
    // The active window, else the first listed, else null, which leaves a dialog without an owner.
    GtkWindow* parent() const;

    // Held without a reference, so it must be alive whenever a dialog opens.
    GtkApplication* application_;
};

} // namespace orvanta::gtk
