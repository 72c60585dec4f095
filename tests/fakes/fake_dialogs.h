#pragma once

#include "ports/dialogs.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::testing {

// Dialogs that stay open until the test answers them, as the user would: each request is kept,
// and its answer comes only when the test gives it.
class FakeDialogs final : public Dialogs {
public:
    std::vector<SaveRequest> saveRequests;
    std::function<void(std::optional<std::filesystem::path>)> pendingSave;
    std::vector<std::pair<std::string, std::string>> alerts;
    std::vector<FolderRequest> folderRequests;
    std::function<void(std::optional<std::filesystem::path>)> pendingFolder;
    std::vector<Choice> choices;
    std::function<void(std::size_t)> pendingChoice;
    void askSaveLocation(const SaveRequest& request,
                         std::function<void(std::optional<std::filesystem::path>)> answer) override
    {
        saveRequests.push_back(request);
        pendingSave = std::move(answer);
    }
    void chooseFolder(const FolderRequest& request,
                      std::function<void(std::optional<std::filesystem::path>)> answer) override
    {
        folderRequests.push_back(request);
        pendingFolder = std::move(answer);
    }
    void showAlert(const std::string& title, const std::string& message) override
    {
        alerts.emplace_back(title, message);
    }
    void askChoice(const Choice& choice, std::function<void(std::size_t)> answer) override
    {
        choices.push_back(choice);
        pendingChoice = std::move(answer);
    }
    // The user chooses a button of the choice shown last; the dialog goes away first.
    void choose(std::size_t button)
    {
        auto answer = std::move(pendingChoice);
        pendingChoice = nullptr;
        answer(button);
    }

    std::vector<PageAlert> pageAlerts;
    std::function<void(const PageAlertResponse&)> pendingPageAlert;
    std::vector<FileChoice> fileChoices;
    std::function<void(std::optional<std::vector<std::filesystem::path>>)> pendingFiles;
    void showPageAlert(const PageAlert& alert, std::function<void(const PageAlertResponse&)> answer) override
    {
        pageAlerts.push_back(alert);
        pendingPageAlert = std::move(answer);
    }
    void chooseFiles(const FileChoice& choice,
                     std::function<void(std::optional<std::vector<std::filesystem::path>>)> answer) override
    {
        fileChoices.push_back(choice);
        pendingFiles = std::move(answer);
    }
    int pageAlertDismissals = 0;
    void dismissPageAlerts() override
    {
        ++pageAlertDismissals;
        if (pendingPageAlert) endPageAlert(std::nullopt);
    }
    // The page's dialog shown last ends; it goes away first.
    void endPageAlert(std::optional<std::size_t> button, const std::string& fieldText = "")
    {
        std::exchange(pendingPageAlert, nullptr)(PageAlertResponse {button, fieldText});
    }
};

} // namespace orvanta::testing
