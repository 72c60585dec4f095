// The application's own check for a newer version: once at launch and every six hours, from the
// service's version record. What it finds is the status menu's update entry.
#include "app/update_check.h"

#include "app/app_delegate.h"
#include "app/version_order.h"
#include "config/config.h"
#include "config/contract.h"

#include <nlohmann/json.hpp>

namespace orvanta {
namespace {

constexpr Duration updateCheckInterval = std::chrono::hours(6);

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
        return VersionCheckFailure {VersionCheckFault::NoAnswer, failure->message, 0};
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

void AppDelegate::startUpdateChecks()
{
    checkForUpdate();
    // The main loop owns the timer for the rest of the process.
    ports_.scheduler.every(updateCheckInterval, Duration::zero(), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->checkForUpdate();
    });
}

void AppDelegate::checkForUpdate()
{
    // The record's own "url" is read against the base the record came from.
    const Url base = ports_.config.base();
    const auto url = versionRecordUrl(base);
    if (!url) return;
    // A plain GET: no cookies, no credentials, no headers of our own.
    HttpRequest request;
    request.url = url->str();
    ports_.updateHttp.get(request, [weak = weak_from_this(), base](HttpResult result) {
        const VersionCheck check = readVersionRecord(result, base);
        auto self = weak.lock();
        if (!self) return;
        // A check that found no record says nothing and leaves the offer as it was, so one found
        // before stays until a later check decides otherwise.
        if (const auto* record = std::get_if<VersionRecord>(&check)) self->decideUpdate(*record);
    });
}

void AppDelegate::checkUpdates()
{
    updater_->checkForUpdates();
}

void AppDelegate::openUpdate()
{
    checkUpdates();
}

void AppDelegate::decideUpdate(const VersionRecord& record)
{
    update_ = offeredUpdate(record, Config::version());
    refreshStatusMenu();
}

} // namespace orvanta
