#pragma once

#include "ports/web_view.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace orvanta {

// What a page asked for through the message channel.
namespace PageAction {
struct Ignore { };
struct SyncBank { };
struct SyncContacts { };
struct Opened {
    bool ok = false;
};
// A message of the service's pages too long to be one of its requests; it asks for nothing.
struct TooLong {
    std::size_t size = 0;
};
} // namespace PageAction

using PageActionKind = std::variant<PageAction::Ignore, PageAction::SyncBank, PageAction::SyncContacts,
                                    PageAction::Opened, PageAction::TooLong>;

// The longest message body, as JSON text in characters, that is read. The pages' requests are an
// action's name and at most a flag, a few dozen characters; a body far longer is no request, and
// reading it whole would hold up the window.
inline constexpr std::size_t pageMessageLimit = 64 * 1024;

// Reads one message. Only frames of the service host (compared exactly) are heard; a body longer
// than `pageMessageLimit`, or one that is not an object with a string "action" naming a known
// action, asks for nothing.
PageActionKind decodePageMessage(const ScriptMessage& message, std::string_view serviceHost);

// The log line for a message that was too long.
std::string tooLongMessageLine(const PageAction::TooLong& message);

} // namespace orvanta
