#pragma once

#include "bridges/bank_sync.h"
#include "config/config.h"
#include "ports/log.h"
#include "ports/scheduler.h"
#include "window/main_window.h"

#include <chrono>
#include <memory>
#include <optional>

namespace orvanta {

// The application's side of bank reconciliation: the automatic runs after a minute and a half
// and every three hours, and the runs the page asks for, all in the main window's page.
class BankSchedule final : public std::enable_shared_from_this<BankSchedule> {
public:
    // What the bank schedule works with. All outlive it.
    struct Parts {
        // Which service, which language, the settings.
        const Config& config;
        BankDesktop bank;
        Scheduler& scheduler;
        Log& log;
        // Tests shorten the first automatic run so that they need not wait a minute and a half;
        // users never set it.
        std::optional<std::chrono::milliseconds> firstRun;
        // The main window, which holds the page; none until the launch has made it.
        const std::shared_ptr<MainWindow>& window;
    };

    // Creates the reconciliation.
    explicit BankSchedule(Parts parts);

    // Starts the automatic runs' timers, which hold the schedule weakly.
    void start();
    // Starts a reconciliation in the main window's page.
    void sync(bool manual);

private:
    // One firing of the timers: a reconciliation when the user has them switched on now.
    void timerFired();

    Parts parts_;
    std::shared_ptr<BankSync> bank_;
};

} // namespace orvanta
