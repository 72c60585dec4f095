/*
 * Checks how Bank turns an instant into the text of a local calendar day, for a stored date and
 * for the first day of an export. Both calculations take the offset from the fake zone, which the
 * tests set.
 */
#include "bridges/bank_dates.h"
#include "fakes/fake_bank.h"
#include "fakes/property_lists.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using namespace testing::plist;
using namespace std::chrono;
using testing::PropertyList;

TEST(BankDatesTest, DatesAreTheLocalCalendarsDays)
{
    testing::FakeLocalTime zone;
    struct Case {
        const char* name;
        seconds offset;
        PropertyList when;
        const char* expected;
    };
    // The last case needs rounding down: cutting -0.5 towards zero would give 2001-01-01.
    const Case cases[] = {
        {"UTC", seconds(0), date(2026, 1, 5, 23, 30), "2026-01-05"},
        {"east of Greenwich, after local midnight", hours(1), date(2026, 1, 5, 23, 30), "2026-01-06"},
        {"west of Greenwich, before local midnight", -hours(5), date(2026, 1, 6, 3, 0), "2026-01-05"},
        {"the format's epoch", seconds(0), PropertyList {PropertyDate {0}}, "2001-01-01"},
        {"before the epoch", seconds(0), PropertyList {PropertyDate {-0.5}}, "2000-12-31"},
    };
    for (const auto& c : cases) {
        zone.offset = c.offset;
        EXPECT_EQ(Bank::localDate(*c.when.as<PropertyDate>(), zone), c.expected) << c.name;
    }

    // The offset of the instant itself counts: summer time begins on 2026-03-29 at 01:00 UTC.
    zone.offset = hours(1);
    zone.changesAt = sys_days {2026y / March / 29} + hours(1);
    zone.offsetAfter = hours(2);
    // 22:30 UTC after the change is 00:30 on the 30th at +2, but 23:30 on the 29th at +1. A day
    // earlier +1 still holds and gives 23:30 on the 28th.
    EXPECT_EQ(Bank::localDate(*date(2026, 3, 29, 22, 30).as<PropertyDate>(), zone), "2026-03-30");
    EXPECT_EQ(Bank::localDate(*date(2026, 3, 28, 22, 30).as<PropertyDate>(), zone), "2026-03-28");
}

TEST(BankDatesTest, TheExportStartsSixtyCalendarDaysBeforeToday)
{
    testing::FakeLocalTime zone;
    struct Case {
        const char* name;
        system_clock::time_point now;
        seconds offset;
        const char* expected;
    };
    // The local day is found first, then 60 days are taken off: 23:30 UTC on March 31 at +2 is
    // April 1, which leads to January 31.
    const Case cases[] = {
        {"a winter morning", sys_days {2026y / January / 31} + hours(9) + minutes(30), seconds(0), "2025-12-02"},
        {"already tomorrow on the local clock", sys_days {2026y / March / 31} + hours(23) + minutes(30), hours(2),
         "2026-01-31"},
        {"still yesterday on the local clock", sys_days {2026y / April / 1} + hours(2), -hours(5), "2026-01-30"},
        {"across a leap day", sys_days {2024y / March / 1} + hours(12), seconds(0), "2024-01-01"},
    };
    for (const auto& c : cases) {
        zone.offset = c.offset;
        EXPECT_EQ(Bank::startDate(c.now, zone), c.expected) << c.name;
    }
}

} // namespace
} // namespace orvanta
