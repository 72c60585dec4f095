#include "bridges/case_notification.h"

#include "bridges/texts.h"

#include <string_view>

namespace orvanta {
namespace {

constexpr std::string_view decideLane = "decide";

std::string bodyText(const BadgeInfo::Item& item, Language language)
{
    if (!item.summary.empty()) return item.summary;
    return (item.lane == decideLane ? BridgeTexts::needsDecision : BridgeTexts::replyReady).in(language);
}

} // namespace

Notification caseNotification(const BadgeInfo::Item& item, Language language, NotificationPriority priority)
{
    Notification notification;
    notification.id = "case-" + std::to_string(item.id);
    notification.title = item.from.empty() ? std::string("Orvanta") : item.from;
    // Without a subject there is no subtitle to stand for, and a body that opened with an empty
    // line would only push the text down.
    notification.body =
        item.subject.empty() ? bodyText(item, language) : item.subject + "\n" + bodyText(item, language);
    notification.openPath = casePath(item.id);
    notification.openTitle = item.subject.empty() ? notification.title : item.subject;
    notification.priority = priority;
    notification.sound = priority == NotificationPriority::Normal;
    notification.group = "cases";
    return notification;
}

} // namespace orvanta
