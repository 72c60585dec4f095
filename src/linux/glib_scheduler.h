/*
 * Runs work on the GLib main loop, at once or by timer, and background work on a thread pool.
 */
#pragma once

#include "ports/scheduler.h"

#include <glib.h>

namespace orvanta::gtk {

// The main queue on the GLib main loop.
class GlibScheduler final : public Scheduler {
public:
    void post(std::function<void()> work) override;
    void background(std::function<void()> work) override;
    std::shared_ptr<Cancellable> after(Duration delay, std::function<void()> work) override;
    std::shared_ptr<Cancellable> every(Duration interval, Duration tolerance, std::function<void()> work) override;
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point wallNow() const override { return std::chrono::system_clock::now(); }

private:
    // Null until the first background call, which makes it without a lock, so background must be
    // called from one thread.
    GThreadPool* pool_ = nullptr;
};

} // namespace orvanta::gtk
