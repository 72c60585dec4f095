#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace orvanta {

using Duration = std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// A piece of delayed or repeating work on the main queue. Dropping the handle does not cancel
// it: like a run-loop timer, it lives until it has run or is cancelled.
class Cancellable {
public:
    virtual ~Cancellable() = default;
    virtual void cancel() = 0;
};

// The main queue with its clock. Everything it runs, runs on the main thread.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // The one call that may come from any thread: a worker hands its result to the main thread
    // with it. The work runs on the main thread, after what is already due.
    virtual void post(std::function<void()> work) = 0;
    // Runs `work` on a thread away from the main one, for work too long to hold the window up;
    // it hands its result back with post(). The work must not touch what the main thread owns.
    virtual void background(std::function<void()> work) = 0;
    // The others are for the main thread only.
    virtual std::shared_ptr<Cancellable> after(Duration delay, std::function<void()> work) = 0;
    // Repeats every interval; the platform may fire up to `tolerance` late to save power.
    virtual std::shared_ptr<Cancellable> every(Duration interval, Duration tolerance, std::function<void()> work) = 0;
    virtual TimePoint now() const = 0;
    // The calendar time, for time stamps that people read.
    virtual std::chrono::system_clock::time_point wallNow() const = 0;
};

} // namespace orvanta
