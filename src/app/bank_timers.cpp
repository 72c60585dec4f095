// The application's side of bank reconciliation: the automatic runs at launch and every three
// hours, and the runs the page asks for.
#include "app/app_delegate.h"

#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"

#include <algorithm>

namespace orvanta {
namespace {

constexpr Duration bankSyncInterval = std::chrono::seconds(10800);
constexpr Duration firstBankSync = std::chrono::seconds(90);
// Tests shorten the first automatic run, in milliseconds, so that they need not wait a minute
// and a half; users never set it.

} // namespace

void AppDelegate::startBankTimers()
{
    // Two schedules of their own: the timer counts from launch, not from the first run. Both read
    // the setting when they fire, so switching it on applies without a restart. The main loop
    // owns both for the rest of the process.
    ports_.scheduler.every(bankSyncInterval, Duration::zero(), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->bankTimerFired();
    });
    ports_.scheduler.after(ports_.options.bankFirstRun.value_or(firstBankSync), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->bankTimerFired();
    });
}

void AppDelegate::bankTimerFired()
{
    if (settings::boolObject(ports_.config.settings(), SettingsKey::bankSync, false)) syncBank(false);
}

void AppDelegate::syncBank(bool manual)
{
    // The run holds the page weakly, through the window that owns it.
    WebView& page = mainWindow().webView();
    bank_->run(std::shared_ptr<WebView>(main_, &page), manual);
}

} // namespace orvanta
