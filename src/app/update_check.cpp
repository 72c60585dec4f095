// The check for a newer version: the service's version record read and compared with the
// running version.
#include "app/update_check.h"

#include "app/version_order.h"
#include "config/contract.h"

#include <nlohmann/json.hpp>

namespace orvanta {
namespace {

VersionCheckFailure noRecord(const HttpResponse& response)
{
    return {VersionCheckFault::NoRecord, {}, response.status};
}

} // namespace

std::optional<Url> versionRecordUrl(const Url& base)
{
    // An absolute path replaces the base's whole path, its query and its fragment.
    return base.resolve(Contract::versionRecord);
}

VersionCheck readVersionRecord(const HttpResult& result, const Url& base)
{
    if (const auto* failure = std::get_if<HttpFailure>(&result)) {
        return VersionCheckFailure {VersionCheckFault::NoAnswer, *failure, 0};
    }
    const auto& response = std::get<HttpResponse>(result);
    if (!response.body) return noRecord(response);
    const auto record = nlohmann::json::parse(*response.body, nullptr, false);
    if (!record.is_object()) return noRecord(response);
    const auto version = record.find("version");
    const auto url = record.find("url");
    if (version == record.end() || !version->is_string()) return noRecord(response);
    if (url == record.end() || !url->is_string()) return noRecord(response);
    // An absolute address stays as it is; a reference is taken on the base. An empty text forms
    // no address, as with the base URL setting.
    const std::string& text = url->get_ref<const std::string&>();
    if (text.empty()) return noRecord(response);
    const auto resolved = base.resolve(text);
    if (!resolved) return noRecord(response);
    return VersionRecord {version->get<std::string>(), resolved->str()};
}

std::optional<UpdateOffer> offeredUpdate(const VersionRecord& record, std::string_view runningVersion)
{
    if (compareVersions(record.version, runningVersion) != std::strong_ordering::greater) return std::nullopt;
    return UpdateOffer {record.version, record.url};
}

} // namespace orvanta
