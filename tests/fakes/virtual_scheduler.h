#pragma once

#include "ports/scheduler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace orvanta::testing {

// A main queue on virtual time: nothing runs until the test advances the clock, and then
// everything due runs in time order, so a one-hour timer is tested in microseconds. Like the real
// one, it takes posted work from any thread; it runs on the thread that advances the clock.
class VirtualScheduler final : public Scheduler {
public:
    void post(std::function<void()> work) override;
    // Runs the work on a thread of its own and waits for it, so that what it posts arrives as a
    // worker's result does: on the main queue, once the test's clock moves.
    void background(std::function<void()> work) override;
    std::shared_ptr<Cancellable> after(Duration delay, std::function<void()> work) override;
    std::shared_ptr<Cancellable> every(Duration interval, Duration tolerance, std::function<void()> work) override;
    TimePoint now() const override { return now_; }
    // Virtual calendar time starts at 2026-01-31T09:30:00Z and moves with the clock.
    std::chrono::system_clock::time_point wallNow() const override
    {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1769851800)) +
            std::chrono::duration_cast<std::chrono::system_clock::duration>(now_.time_since_epoch());
    }

    // Moves the clock forward, running every item that falls due on the way.
    void advance(Duration by);
    // Runs what is due now (posted work included) without moving the clock.
    void runDue() { advance(Duration {0}); }
    size_t pendingCount() const;

private:
    struct Item;
    void schedule(TimePoint when, std::shared_ptr<Item> item);
    // Moves work posted from other threads into the queue, in the order it came.
    void takeInbox();

    // Work posted from any thread waits here until the test's thread advances the clock.
    std::thread::id owner_ = std::this_thread::get_id();
    mutable std::mutex inboxLock_;
    std::vector<std::function<void()>> inbox_;
    TimePoint now_ {};
    std::uint64_t sequence_ = 0;
    std::multimap<std::pair<TimePoint, std::uint64_t>, std::shared_ptr<Item>> queue_;
};

} // namespace orvanta::testing
