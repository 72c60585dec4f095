/*
 * Turns a script message into one PageActionKind, with malformed input ending as Ignore rather
 * than as an exception, and words the log line MainWindow writes for an overlong one.
 */
#include "window/message_bridge.h"

#include "config/contract.h"

namespace orvanta {

PageActionKind decodePageMessage(const ScriptMessage& message, std::string_view serviceHost)
{
    if (message.frameHost != serviceHost) return PageAction::Ignore {};
    // Comes after the host check, so an overlong message from a foreign frame leaves no log line.
    // A size of exactly 65536 still passes.
    if (message.size > pageMessageLimit) return PageAction::TooLong {message.size};
    if (!message.body.is_object()) return PageAction::Ignore {};
    const auto action = message.body.find("action");
    if (action == message.body.end() || !action->is_string()) return PageAction::Ignore {};

    const auto& name = action->get_ref<const std::string&>();
    if (name == Contract::actionSyncContacts) return PageAction::SyncContacts {};
    if (name == Contract::actionSyncBank) return PageAction::SyncBank {};
    if (name == Contract::actionOpened) {
        const auto ok = message.body.find("ok");
        // A missing or non-boolean "ok" counts as false; the type test must come before get, which
        // throws on a mismatch.
        return PageAction::Opened {ok != message.body.end() && ok->is_boolean() && ok->get<bool>()};
    }
    return PageAction::Ignore {};
}

std::string tooLongMessageLine(const PageAction::TooLong& message)
{
    return "Orvanta: Nachricht der Seite nicht beachtet, zu lang (" + std::to_string(message.size) +
        " Zeichen, höchstens " + std::to_string(pageMessageLimit) + ")";
}

} // namespace orvanta
