#pragma once

#include <glib.h>

#include <functional>

namespace orvanta::gtk {

// A few threads that run work in the order it came. Work that finds them all busy waits in the
// pool's queue, where it holds nothing but itself: no thread, no main context, no descriptor.
// The threads are made as work comes and given back to GLib when idle, so a pool that is never
// used costs none.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    // Drops the work still waiting and waits for the work that runs.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // May be called from any thread.
    void run(std::function<void()> work);

private:
    GThreadPool* pool_;
};

} // namespace orvanta::gtk
