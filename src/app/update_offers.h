#pragma once

#include "app/update_check.h"
#include "app/update_offer.h"
#include "app/updater.h"
#include "config/config.h"
#include "ports/http_client.h"
#include "ports/scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvanta {

// The offers of a newer version: the application's own check at launch and every six hours,
// which decides what the status menu's update entry offers, and the updater, which checks when
// the user asks and tells the user what it found.
class UpdateOffers final : public std::enable_shared_from_this<UpdateOffers> {
public:
    // What the update offers work with. All outlive them.
    struct Parts {
        // Which service and which language.
        const Config& config;
        Scheduler& scheduler;
        // The check's own HTTP session, without cookies.
        HttpClient& http;
        UpdaterParts updater;
    };

    // Creates the updater.
    explicit UpdateOffers(Parts parts);

    // The check at launch, and again every six hours; a record the updater finds meanwhile
    // decides the offer too.
    void start();
    // The application's own check for a newer version: starts one request for the service's
    // version record and returns at once. Nothing it meets is shown; what it finds is `offer`.
    void checkForUpdate();
    // The updater, asked to check now and tell the user (the main menu's "Check for Updates …"
    // and the status menu's update entry).
    void checkUpdates();
    // Offers the record's version when it is newer than the running one, and withdraws the offer
    // when it is not.
    void decide(const VersionRecord& record);

    // The newer version the service offers, if any.
    const std::optional<UpdateOffer>& offer() const { return offer_; }

    // Runs after every decision, whether or not the offer changed.
    std::function<void()> onDecided;

private:
    Parts parts_;
    std::shared_ptr<Updater> updater_;
    std::optional<UpdateOffer> offer_;
};

} // namespace orvanta
