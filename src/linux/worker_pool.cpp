#include "linux/worker_pool.h"

#include <memory>

namespace orvanta::gtk {
namespace {

using Work = std::function<void()>;

void runWork(gpointer data, gpointer)
{
    std::unique_ptr<Work> work(static_cast<Work*>(data));
    // Nothing may escape into GLib's thread.
    try {
        (*work)();
    } catch (...) {
    }
}

} // namespace

WorkerPool::WorkerPool(int threads)
    // Shared threads: GLib keeps a few idle ones for every pool of the process and ends the rest.
    : pool_(g_thread_pool_new_full(
          runWork, nullptr, [](gpointer data) { delete static_cast<Work*>(data); }, threads, FALSE, nullptr))
{
}

WorkerPool::~WorkerPool()
{
    g_thread_pool_free(pool_, TRUE, TRUE);
}

void WorkerPool::run(std::function<void()> work)
{
    // Without a thread to start now the work stays queued for the next one that is free.
    g_thread_pool_push(pool_, new Work(std::move(work)), nullptr);
}

} // namespace orvanta::gtk
