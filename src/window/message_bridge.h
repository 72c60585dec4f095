#pragma once

#include "ports/web_view.h"

#include <string_view>
#include <variant>

namespace orvanta {

// What a page asked for through the message channel.
namespace PageRequest {
struct Ignore { };
struct SyncBank { };
struct SyncContacts { };
struct Opened {
    bool ok = false;
};
} // namespace PageRequest

using PageRequestKind =
    std::variant<PageRequest::Ignore, PageRequest::SyncBank, PageRequest::SyncContacts, PageRequest::Opened>;

// Reads one message. Only frames of the service host (compared exactly) are heard; a body that
// is not an object with a string "action" naming a known action asks for nothing.
PageRequestKind decodePageMessage(const ScriptMessage& message, std::string_view serviceHost);

} // namespace orvanta
