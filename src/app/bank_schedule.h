#pragma once

#include "bridges/bank_sync.h"
#include "config/config.h"
#include "ports/environment.h"
#include "ports/log.h"
#include "ports/scheduler.h"
#include "ports/settings.h"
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
        // Which service the records go to.
        const Config& config;
        // Whether the automatic runs are on ("BankSync"), which a manual run that found records
        // switches on.
        Settings& settings;
        // The user's home folder, where the banking application keeps its data.
        const Environment& environment;
        BankDesktop bank;
        Scheduler& scheduler;
        Log& log;
        // Tests shorten the first automatic run so that they need not wait a minute and a half;
        // users never set it.
        std::optional<std::chrono::milliseconds> firstRun;
    };

    // Creates the reconciliation.
    explicit BankSchedule(Parts parts);

    // Starts the automatic runs' timers, which hold the schedule weakly, in the page of `window`,
    // which the launch has made by then. The schedule holds the window weakly too.
    void start(std::weak_ptr<MainWindow> window);
    // Starts a reconciliation in the main window's page; nothing once the window is gone.
    void sync(bool manual);

private:
    // One firing of the timers: a reconciliation when the user has them switched on now.
    void timerFired();

    Parts parts_;
    std::weak_ptr<MainWindow> window_;
    std::shared_ptr<BankSync> bank_;
};

} // namespace orvanta
