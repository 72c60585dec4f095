#include "window/message_bridge.h"

#include "config/contract.h"

namespace orvanta {

PageRequestKind decodePageMessage(const ScriptMessage& message, std::string_view serviceHost)
{
    if (message.frameHost != serviceHost) return PageRequest::Ignore {};
    if (message.size > pageMessageLimit) return PageRequest::TooLong {message.size};
    if (!message.body.is_object()) return PageRequest::Ignore {};
    const auto action = message.body.find("action");
    if (action == message.body.end() || !action->is_string()) return PageRequest::Ignore {};

    const auto& name = action->get_ref<const std::string&>();
    if (name == Contract::actionSyncContacts) return PageRequest::SyncContacts {};
    if (name == Contract::actionSyncBank) return PageRequest::SyncBank {};
    if (name == Contract::actionOpened) {
        const auto ok = message.body.find("ok");
        return PageRequest::Opened {ok != message.body.end() && ok->is_boolean() && ok->get<bool>()};
    }
    return PageRequest::Ignore {};
}

std::string tooLongMessageLine(const PageRequest::TooLong& message)
{
    return "Orvanta: Nachricht der Seite nicht beachtet, zu lang (" + std::to_string(message.size) +
        " Zeichen, höchstens " + std::to_string(pageMessageLimit) + ")";
}

} // namespace orvanta
