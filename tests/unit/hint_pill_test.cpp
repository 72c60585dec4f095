/*
 * Runs the pill on a virtual clock and checks that a new message replaces the earlier hide time
 * and that repeated texts are announced again.
 */
#include "fakes/fake_desktop.h"
#include "fakes/virtual_scheduler.h"
#include "window/hint_pill.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using namespace std::chrono_literals;

TEST(HintPillTest, OnlyTheLatestMessagesHideIsArmed)
{
    testing::VirtualScheduler scheduler;
    testing::FakePillView view;
    auto pill = std::make_shared<HintPill>(view, scheduler);
    pill->flash("Eins", 6s);
    scheduler.advance(2s);
    // The first hide was due at 6 s; this flash at 2 s moves it to 8 s, so at 7 s the pill still
    // shows.
    pill->flash("Zwei", 6s);
    EXPECT_EQ(view.text, "Zwei");
    scheduler.advance(5s);
    EXPECT_FALSE(view.hidden) << "7 s after the first flash, 5 s after the second";
    scheduler.advance(1s);
    EXPECT_TRUE(view.hidden);

    pill->flash("Zwei", 6s);
    pill->flash("Zwei", 6s);
    EXPECT_EQ(view.announcements, (std::vector<std::string> {"Eins", "Zwei", "Zwei", "Zwei"}))
        << "every flash is announced";
    pill.reset();
    scheduler.advance(10s); // the pending hide finds the pill gone
}

} // namespace
} // namespace orvanta
