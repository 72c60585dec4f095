/*
 * Checks the virtual scheduler itself: the order in which due work runs, cancellation, posting
 * from another thread and work scheduled by other work. Callbacks record what ran, and time moves
 * only when a test advances the clock.
 */
#include "fakes/virtual_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace orvanta {
namespace {

using namespace std::chrono_literals;
using testing::VirtualScheduler;

// The unit tests trust the virtual clock for every timer, so it must order work as a run loop does.
TEST(VirtualSchedulerTest, RunsDueWorkInTimeOrderAndHonoursCancellation)
{
    VirtualScheduler scheduler;
    std::vector<std::string> ran;
    scheduler.after(2s, [&] { ran.push_back("2s"); });
    auto cancelled = scheduler.after(1s, [&] { ran.push_back("cancelled"); });
    scheduler.after(1s, [&] { ran.push_back("1s"); });
    scheduler.post([&] { ran.push_back("posted"); });
    // Two ticks within the first second show that 500ms is the interval. The second tick falls due
    // together with "1s" and runs after it, as that was scheduled earlier.
    auto timer = scheduler.every(500ms, 100ms, [&] { ran.push_back("tick"); });
    cancelled->cancel();

    scheduler.advance(1s);
    EXPECT_EQ(ran, (std::vector<std::string> {"posted", "tick", "1s", "tick"}));
    timer->cancel();
    scheduler.advance(5s);
    EXPECT_EQ(ran.back(), "2s");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(VirtualSchedulerTest, WorkPostedFromAnotherThreadRunsOnTheThreadThatAdvances)
{
    VirtualScheduler scheduler;
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        // The callbacks need no lock on ranOn: they run later, on the thread that calls runDue().
        for (int i = 0; i < 100; ++i) scheduler.post([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    worker.join();
    EXPECT_TRUE(ranOn.empty()) << "nothing runs before the clock is advanced";
    EXPECT_EQ(scheduler.pendingCount(), 100u);
    scheduler.runDue();
    ASSERT_EQ(ranOn.size(), 100u);
    for (const auto& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(VirtualSchedulerTest, WorkScheduledWhileRunningRunsWhenDue)
{
    VirtualScheduler scheduler;
    int fired = 0;
    // The inner delay counts from the moment the outer work was due, 1s, and not from the 1.5s the
    // clock was advanced to. It therefore fires at 2s.
    scheduler.after(1s, [&] { scheduler.after(1s, [&] { ++fired; }); });
    scheduler.advance(1500ms);
    EXPECT_EQ(fired, 0);
    scheduler.advance(500ms);
    EXPECT_EQ(fired, 1);
}

} // namespace
} // namespace orvanta
