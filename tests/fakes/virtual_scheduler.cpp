/*
 * Work becomes items in a queue keyed by due time and a running number, so items due together run
 * in the order they were queued. Posts from other threads wait in a locked inbox that advance()
 * empties first and after each item it runs. Cancelling only marks an item; advance() drops it
 * once due.
 */
#include "fakes/virtual_scheduler.h"

namespace orvanta::testing {

struct VirtualScheduler::Item final : Cancellable {
    std::function<void()> work;
    Duration interval {0}; // zero for one-shot items
    bool cancelled = false;
    void cancel() override { cancelled = true; }
};

void VirtualScheduler::schedule(TimePoint when, std::shared_ptr<Item> item)
{
    queue_.emplace(std::pair {when, sequence_++}, std::move(item));
}

void VirtualScheduler::post(std::function<void()> work)
{
    // queue_ has no lock, so only the owner's thread may add to it directly.
    if (std::this_thread::get_id() == owner_) {
        auto item = std::make_shared<Item>();
        item->work = std::move(work);
        schedule(now_, item);
        return;
    }
    std::lock_guard lock(inboxLock_);
    inbox_.push_back(std::move(work));
}

void VirtualScheduler::background(std::function<void()> work)
{
    std::thread(std::move(work)).join();
}

void VirtualScheduler::takeInbox()
{
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(inboxLock_);
        posted.swap(inbox_);
    }
    for (auto& work : posted) {
        auto item = std::make_shared<Item>();
        item->work = std::move(work);
        schedule(now_, item);
    }
}

std::shared_ptr<Cancellable> VirtualScheduler::after(Duration delay, std::function<void()> work)
{
    auto item = std::make_shared<Item>();
    item->work = std::move(work);
    schedule(now_ + delay, item);
    return item;
}

std::shared_ptr<Cancellable> VirtualScheduler::every(Duration interval, Duration, std::function<void()> work)
{
    auto item = std::make_shared<Item>();
    item->work = std::move(work);
    item->interval = interval;
    schedule(now_ + interval, item);
    return item;
}

void VirtualScheduler::advance(Duration by)
{
    const TimePoint end = now_ + by;
    takeInbox();
    while (!queue_.empty() && queue_.begin()->first.first <= end) {
        auto node = queue_.extract(queue_.begin());
        // A negative delay gives a past due time, which must not turn the clock back.
        now_ = std::max(now_, node.key().first);
        auto item = node.mapped();
        if (item->cancelled) continue;
        // Queued again first, so the work can cancel its own repeat. With a 10 s interval from 0,
        // advance(25 s) runs it at 10 and 20 and leaves 30 queued.
        if (item->interval.count() > 0) schedule(now_ + item->interval, item);
        item->work();
        takeInbox();
    }
    now_ = end;
}

size_t VirtualScheduler::pendingCount() const
{
    size_t count = 0;
    // Cancelled items linger until due and don't count.
    for (const auto& [key, item] : queue_) count += item->cancelled ? 0 : 1;
    std::lock_guard lock(inboxLock_);
    count += inbox_.size();
    return count;
}

} // namespace orvanta::testing
