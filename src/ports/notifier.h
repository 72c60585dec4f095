#pragma once

#include <string>

namespace orvanta {

enum class NotificationPriority {
    // Shown as a banner.
    Normal,
    // Kept in the desktop's list without a banner: the user is already looking at the workspace.
    Low,
};

// One desktop notification. Its default action (a click on it) is the application action "open"
// with the target (`openPath`, `openTitle`), the same action the application offers on the
// session bus; it reaches the application also when its window is hidden.
struct Notification {
    // A newer notification with the same id replaces the one still shown.
    std::string id;
    std::string title;
    // The desktop has no subtitle line, so the body carries everything below the title.
    std::string body;
    std::string openPath;
    std::string openTitle;
    NotificationPriority priority = NotificationPriority::Normal;
    // The desktop's default notification sound, where its notification service plays one.
    bool sound = false;
    // Notifications of one group are shown together, where the service groups them.
    std::string group;
    bool operator==(const Notification&) const = default;
};

// The desktop's notification service.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Hands the notification to the desktop at once. The service drops what the user has not
    // allowed; nothing comes back.
    virtual void post(const Notification& notification) = 0;
    // Asks the user to allow notifications, where the desktop asks; the answer is not waited for.
    // The Linux desktop has nothing to ask (the user allows or mutes an application in the
    // desktop's own settings), so there this does nothing.
    virtual void requestAuthorization() { }
};

} // namespace orvanta
