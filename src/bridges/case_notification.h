#pragma once

#include "bridges/badge_info.h"
#include "config/language.h"
#include "ports/notifier.h"

namespace orvanta {

// The notification that announces a newly arrived case. The desktop has no subtitle line, so the
// body starts with the subject on a line of its own. A click opens the case with its subject as
// the page title, or with the notification's title when the subject is empty. A notification
// posted while the user looks at the workspace comes quietly: low priority, no sound.
Notification caseNotification(const BadgeInfo::Item& item, Language language, NotificationPriority priority);

} // namespace orvanta
