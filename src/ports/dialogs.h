#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orvanta {

struct SaveRequest {
    std::filesystem::path folder;
    std::string name;
    std::string message;
};

// The desktop's own dialogs, modal on the main window.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Asks where to save; the answer is the chosen file, or nothing when the user cancelled.
    virtual void askSaveLocation(const SaveRequest& request,
                                 std::function<void(std::optional<std::filesystem::path>)> answer) = 0;
    virtual void showAlert(const std::string& title, const std::string& message) = 0;
};

} // namespace orvanta
