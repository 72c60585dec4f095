/*
 * Moves a fake clock to pin when automatic bank runs start and what the stored setting must be for
 * them. Most tests here build the schedule alone through launch and count the scripts started;
 * endRun closes an export so that the next firing finds the bank idle. The last test goes through
 * the delegate instead and follows a page's request as far as the payload that the page gets back.
 */
#include "app/app_delegate.h"
#include "bridges/bank_page.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using namespace std::chrono_literals;
using testing::PropertyList;

constexpr const char* retailApp = "com.moneymoney-app.retail";

class BankTimersTest : public testing::CoreFixture {
protected:
    BankTimersTest()
    {
        // Registered and running by default, so that a run is held back just by what a test
        // changes.
        applications.registered.insert(retailApp);
        applications.runningIds.insert(retailApp);
    }

    // The schedule made from its own parts and started on a window of its own, as the launch
    // starts it.
    std::shared_ptr<BankSchedule> launch()
    {
        // Kept in the fixture, so that the window lives through the test whatever the schedule
        // itself holds.
        window = MainWindow::create(ports());
        auto schedule = std::make_shared<BankSchedule>(
            BankSchedule::Parts {config, settings, environment, bankDesktop, scheduler, log, options.bankFirstRun});
        schedule->start(window);
        return schedule;
    }
    // Ends the export under way with nothing to upload, so that the next run may start.
    void endRun()
    {
        // The text "empty" is merely the key under which the fake reader finds this document. The
        // reading waits in the scheduler, so the run ends with the next advance and not inside
        // this call.
        propertyLists.documents["empty"] = {PropertyList::Array {}};
        scripts.answer("empty");
    }

    std::shared_ptr<MainWindow> window;
};

TEST_F(BankTimersTest, TheFirstAutomaticRunComesAfterNinetySecondsAndThenEveryThreeHours)
{
    settings.values["BankSync"] = true;
    auto schedule = launch();
    scheduler.advance(90s - 1ms);
    EXPECT_TRUE(scripts.runs.empty());
    scheduler.advance(1ms);
    ASSERT_EQ(scripts.runs.size(), 1u);
    endRun();
    // Brings the clock to 1 ms before three hours after launch. A repeat counted from the first
    // run would come at 3 h 90 s and miss the check below.
    scheduler.advance(3h - 90s - 1ms);
    EXPECT_EQ(scripts.runs.size(), 1u) << "the timer counts from launch";
    scheduler.advance(1ms);
    ASSERT_EQ(scripts.runs.size(), 2u);
    endRun();
    scheduler.advance(3h);
    EXPECT_EQ(scripts.runs.size(), 3u);
}

TEST_F(BankTimersTest, EachFiringReadsTheSettingAnew)
{
    auto schedule = launch();
    scheduler.advance(90s);
    EXPECT_TRUE(scripts.runs.empty()) << "absent reads as off";

    settings.values["BankSync"] = "true";
    // The clock now stands at three hours, the first repeat after the one-shot at 90 s.
    scheduler.advance(3h - 90s);
    EXPECT_TRUE(scripts.runs.empty()) << "only a stored Boolean counts";

    settings.values["BankSync"] = true;
    scheduler.advance(3h);
    ASSERT_EQ(scripts.runs.size(), 1u) << "switched on while running: no restart needed";
    endRun();

    settings.values["BankSync"] = false;
    scheduler.advance(3h);
    EXPECT_EQ(scripts.runs.size(), 1u);
}

TEST_F(BankTimersTest, TheOneShotReadsTheSettingWhenItFiresNotAtLaunch)
{
    auto schedule = launch();
    // Stored after launch, so a schedule that decided at launch whether to arm the one-shot would
    // run nothing here.
    settings.values["BankSync"] = true;
    scheduler.advance(90s);
    EXPECT_EQ(scripts.runs.size(), 1u);
}

TEST_F(BankTimersTest, AutomaticRunsLeaveAnApplicationThatIsNotRunningAlone)
{
    settings.values["BankSync"] = true;
    applications.runningIds.clear();
    auto schedule = launch();
    // Long enough for both the one-shot and the first repeat.
    scheduler.advance(3h);
    EXPECT_TRUE(scripts.runs.empty());
    EXPECT_TRUE(desktop.webView->scripts.empty());
}

TEST_F(BankTimersTest, ThePageAsksForAManualRunInTheMainWindow)
{
    applications.runningIds.clear();
    // The page's request reaches the schedule through the delegate.
    auto delegate = std::make_shared<AppDelegate>(appParts());
    launchUntilFirstLoadStarted(*delegate);
    desktop.webView->url = "https://workspace.orvanta.example/rechnungen";
    desktop.webView->postMessage("workspace.orvanta.example", {{"action", "syncBank"}});
    ASSERT_EQ(scripts.runs.size(), 1u) << "a manual run may start the application";
    // An amount below zero and a date are enough for a record; the missing booked field counts as
    // booked.
    propertyLists.documents["one"] = {
        PropertyList::Array {{PropertyList::Dictionary {{"amount", {-3.0}}, {"bookingDate", {PropertyDate {0}}}}}}};
    scripts.answer("one");
    scheduler.runDue();
    ASSERT_EQ(desktop.webView->scripts.size(), 1u);
    EXPECT_EQ(desktop.webView->scripts[0].script, BankPage::uploadScript());
    desktop.webView->answerValue({1, 0});
    EXPECT_EQ(desktop.webView->scripts.back().script,
              R"(void (window.OrvantaBankDone && window.OrvantaBankDone({"auto":false,"matched":0,"received":1})))");
    EXPECT_EQ(settings.values["BankSync"], true);

    // The first run has ended by now, so the count cannot stay at 1 merely because the bank is
    // busy.
    desktop.webView->postMessage("other.example", {{"action", "syncBank"}});
    EXPECT_EQ(scripts.runs.size(), 1u) << "another host is not heard";
}

} // namespace
} // namespace orvanta
