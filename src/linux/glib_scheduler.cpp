#include "linux/glib_scheduler.h"

#include <glib.h>

#include <memory>

namespace orvanta::gtk {
namespace {

// One GLib source and its work. The source holds it through a heap-allocated shared pointer
// that GLib frees when the source goes, so cancelling through the handle and the source ending
// on its own can happen in either order.
struct GlibTask final : Cancellable {
    std::function<void()> work;
    guint sourceId = 0;
    bool repeats = false;
    bool finished = false;

    void cancel() override
    {
        if (!finished && sourceId != 0) g_source_remove(sourceId);
        finished = true;
        sourceId = 0;
    }
};

gboolean runTask(gpointer data)
{
    auto task = *static_cast<std::shared_ptr<GlibTask>*>(data);
    if (!task->repeats) {
        task->finished = true;
        task->sourceId = 0;
    }
    task->work();
    // The work may have cancelled its own timer.
    return task->repeats && !task->finished ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void releaseTask(gpointer data)
{
    delete static_cast<std::shared_ptr<GlibTask>*>(data);
}

std::shared_ptr<GlibTask> makeTask(std::function<void()> work, bool repeats)
{
    auto task = std::make_shared<GlibTask>();
    task->work = std::move(work);
    task->repeats = repeats;
    return task;
}

} // namespace

// May run on any thread: the source is added to the main context, which GLib guards, and nothing
// here is shared with the main thread until the work runs there.
void GlibScheduler::post(std::function<void()> work)
{
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GlibScheduler::background(std::function<void()> work)
{
    // Made on first use and kept: its threads wait for the next piece of work, so a run pays for
    // no new thread, and an application that never needs one makes none.
    if (pool_ == nullptr) {
        pool_ = g_thread_pool_new(
            [](gpointer data, gpointer) {
                std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
                (*work)();
            },
            nullptr, 2, FALSE, nullptr);
    }
    g_thread_pool_push(pool_, new std::function<void()>(std::move(work)), nullptr);
}

std::shared_ptr<Cancellable> GlibScheduler::after(Duration delay, std::function<void()> work)
{
    auto task = makeTask(std::move(work), false);
    task->sourceId = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), runTask,
                                        new std::shared_ptr<GlibTask>(task), releaseTask);
    return task;
}

std::shared_ptr<Cancellable> GlibScheduler::every(Duration interval, Duration tolerance, std::function<void()> work)
{
    auto task = makeTask(std::move(work), true);
    auto* data = new std::shared_ptr<GlibTask>(task);
    // Whole-second timers with a second or more of tolerance let GLib group wake-ups.
    if (tolerance >= std::chrono::seconds(1) && interval.count() % 1000 == 0) {
        task->sourceId = g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, static_cast<guint>(interval.count() / 1000),
                                                    runTask, data, releaseTask);
    } else {
        task->sourceId =
            g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()), runTask, data, releaseTask);
    }
    return task;
}

} // namespace orvanta::gtk
