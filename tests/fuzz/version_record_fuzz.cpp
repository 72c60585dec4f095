// The version record: the service's JSON naming the newest version and where to get it, read
// against the base URL it came from.
//
// Input: the base URL, a line end, the HTTP status, a line end, the record's body.
#include "app/update_check.h"
#include "app/version_order.h"
#include "fuzz_support.h"

#include <nlohmann/json.hpp>

namespace {

using namespace orvanta;
using Json = nlohmann::json;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::fields(data, size, 3);
    auto base = Url::parse(input[0]);
    if (!base) base = Url::parse("https://w.example/app/");

    // The record sits at the root of the base's host, whatever path the base has.
    if (const auto at = versionRecordUrl(*base)) {
        FUZZ_CHECK(at->scheme() == base->scheme() && at->host() == base->host() && at->port() == base->port());
        FUZZ_CHECK(at->path() == "/download/mac.json");
    }

    HttpResponse response;
    response.status = 0;
    for (char c : input[1].substr(0, 3)) {
        if (c >= '0' && c <= '9') response.status = response.status * 10 + (c - '0');
    }
    response.body = input[2];
    const VersionCheck check = readVersionRecord(response, *base);
    if (const auto* failure = std::get_if<VersionCheckFailure>(&check)) {
        FUZZ_CHECK(failure->fault == VersionCheckFault::NoRecord);
        FUZZ_CHECK(failure->status == response.status);
        return 0;
    }
    const auto& record = std::get<VersionRecord>(check);
    const Json json = Json::parse(input[2], nullptr, /*allow_exceptions=*/false);
    FUZZ_CHECK(json.is_object() && json.contains("version") && json.contains("url"));
    FUZZ_CHECK(json["version"] == record.version);
    // The address is one, and a path on the service stays on the base's scheme, host and port.
    const auto url = Url::parse(record.url);
    FUZZ_CHECK(url.has_value());
    const std::string& given = json["url"].get_ref<const std::string&>();
    if (given.starts_with("/") && !given.starts_with("//")) {
        FUZZ_CHECK(url->scheme() == base->scheme() && url->host() == base->host() && url->port() == base->port());
    }

    // The version is compared with the running one: an order, whatever the text.
    const auto forward = compareVersions(record.version, "1.2.3");
    const auto backward = compareVersions("1.2.3", record.version);
    FUZZ_CHECK((forward == std::strong_ordering::less) == (backward == std::strong_ordering::greater));
    FUZZ_CHECK((forward == std::strong_ordering::equal) == (backward == std::strong_ordering::equal));
    FUZZ_CHECK(compareVersions(record.version, record.version) == std::strong_ordering::equal);
    if (forward == std::strong_ordering::greater) FUZZ_CHECK(offeredUpdate(record, "1.2.3").has_value());
    if (forward != std::strong_ordering::greater) FUZZ_CHECK(!offeredUpdate(record, "1.2.3").has_value());
    return 0;
}
