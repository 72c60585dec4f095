// The application's side of bank reconciliation: the automatic runs at launch and every three
// hours, and the runs the page asks for.
#include "app/bank_schedule.h"

#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"

#include <utility>

namespace orvanta {
namespace {

constexpr Duration bankSyncInterval = std::chrono::seconds(10800);
constexpr Duration firstBankSync = std::chrono::seconds(90);

} // namespace

BankSchedule::BankSchedule(Parts parts)
    : parts_(parts)
    , bank_(BankSync::create(BankSyncParts {parts.config, parts.settings, parts.environment, parts.bank.applications,
                                            parts.bank.scripts, parts.bank.propertyLists, parts.bank.localTime,
                                            parts.scheduler, parts.log}))
{
}

void BankSchedule::start(std::weak_ptr<MainWindow> window)
{
    window_ = std::move(window);
    // Two schedules of their own: the timer counts from launch, not from the first run. Both read
    // the setting when they fire, so switching it on applies without a restart. The main loop
    // owns both for the rest of the process.
    parts_.scheduler.every(bankSyncInterval, Duration::zero(), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->timerFired();
    });
    parts_.scheduler.after(parts_.firstRun.value_or(firstBankSync), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->timerFired();
    });
}

void BankSchedule::timerFired()
{
    if (settings::boolObject(parts_.settings, SettingsKey::bankSync, false)) sync(false);
}

void BankSchedule::sync(bool manual)
{
    const auto window = window_.lock();
    if (!window) return;
    // The run holds the page weakly, through the window that owns it.
    bank_->run(window->page(), manual);
}

} // namespace orvanta
