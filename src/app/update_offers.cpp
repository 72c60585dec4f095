// The application's own check for a newer version: once at launch and every six hours, from the
// service's version record. What it finds is the status menu's update entry.
#include "app/update_offers.h"

#include "config/config.h"
#include "config/contract.h"

namespace orvanta {
namespace {

constexpr Duration updateCheckInterval = std::chrono::hours(6);

} // namespace

UpdateOffers::UpdateOffers(Parts parts)
    : parts_(parts)
    , updater_(Updater::create(parts.updater))
{
}

void UpdateOffers::start()
{
    updater_->onRecord = [weak = weak_from_this()](const VersionRecord& record) {
        if (auto self = weak.lock()) self->decide(record);
    };
    checkForUpdate();
    // The main loop owns the timer for the rest of the process.
    parts_.scheduler.every(updateCheckInterval, Duration::zero(), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->checkForUpdate();
    });
}

void UpdateOffers::checkForUpdate()
{
    // The record's own "url" is read against the base the record came from.
    const Url base = parts_.config.base();
    const auto url = versionRecordUrl(base);
    if (!url) return;
    // A plain GET: no cookies, no credentials, no headers of our own.
    HttpRequest request;
    request.url = url->str();
    request.bodyLimit = Contract::versionRecordBodyLimit;
    parts_.http.get(request, [weak = weak_from_this(), base](HttpResult result) {
        const VersionCheck check = readVersionRecord(result, base);
        auto self = weak.lock();
        if (!self) return;
        // A check that found no record says nothing and leaves the offer as it was, so one found
        // before stays until a later check decides otherwise.
        if (const auto* record = std::get_if<VersionRecord>(&check)) self->decide(*record);
    });
}

void UpdateOffers::checkUpdates()
{
    updater_->checkForUpdates();
}

void UpdateOffers::decide(const VersionRecord& record)
{
    offer_ = offeredUpdate(record, Config::version());
    if (onDecided) onDecided();
}

} // namespace orvanta
