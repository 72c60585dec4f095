#pragma once

#include "app/update_offer.h"
#include "config/url.h"
#include "ports/http_client.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvanta {

// The check for a newer version: the service's version record at the root of its host, read
// into the newest version and where to get it, and compared with the running version.

// "/download/mac.json" at the root of the base's host, whatever path the base has.
std::optional<Url> versionRecordUrl(const Url& base);

// The newest version the service names, with its "url" resolved against the base.
struct VersionRecord {
    std::string version;
    std::string url;
    bool operator==(const VersionRecord&) const = default;
};

// Why a check found no record.
enum class VersionCheckFault {
    // No HTTP answer at all: no connection, a time-out, a broken transfer.
    NoAnswer,
    // An answer, but not a record: no body, a body that is not a JSON object, "version" or "url"
    // missing or not a string, or a "url" that does not form an address.
    NoRecord,
};

struct VersionCheckFailure {
    VersionCheckFault fault = VersionCheckFault::NoAnswer;
    // Why there was no answer; nothing of it otherwise.
    HttpFailure answer;
    // The HTTP status of an answer that held no record; 0 without an answer.
    int status = 0;
    bool operator==(const VersionCheckFailure&) const = default;
};

using VersionCheck = std::variant<VersionRecord, VersionCheckFailure>;

// Reads the service's answer. The HTTP status is not looked at: any body that holds a record is
// one, and nothing else is. Keys besides "version" and "url" are ignored.
VersionCheck readVersionRecord(const HttpResult& result, const Url& base);

// The update a record offers to the running version: one when its version orders strictly after
// the running one, none when it is the same or older.
std::optional<UpdateOffer> offeredUpdate(const VersionRecord& record, std::string_view runningVersion);

} // namespace orvanta
