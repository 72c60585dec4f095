/*
 * Drives the application delegate against a fake desktop, HTTP client, scheduler and settings, and
 * checks what the user sees in the tray: icon, label, launcher count, menu rows and notifications.
 * Launching leaves a first poll waiting; answering it pushes new state into the fakes, and moving
 * the clock on by a minute starts the next poll, so answers and polls have to alternate. The
 * expected texts are German except where a test switches the environment to English.
 */
#include "app/app_delegate.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using Json = nlohmann::json;

// The open count and the listed cases are independent: answerWith(12, {4}) reports twelve open
// cases and names just one.
std::string answerWith(std::int64_t open, std::vector<std::int64_t> ids)
{
    // Created as an array because a default Json is null, and an empty id list would then be
    // written as null instead of [].
    Json recent = Json::array();
    for (const auto id : ids) {
        // Each inner pair starts with a string, so nlohmann reads the braces as one object. Id 7
        // gets the subject "Fall 7", which is the text the menu rows are later searched for.
        recent.push_back({{"id", id},
                          {"lane", "decide"},
                          {"from", "Anna"},
                          {"subject", "Fall " + std::to_string(id)},
                          {"summary", ""}});
    }
    return Json {{"open", open}, {"recent", recent}}.dump();
}

class StatusItemTest : public testing::CoreFixture {
protected:
    // Creates the delegate, so settings or languages that have to hold from the start must be
    // written before this call. On return the first poll is under way and takes the next
    // serviceAnswers.
    void launch()
    {
        delegate = std::make_shared<AppDelegate>(appParts());
        launchUntilFirstLoadStarted(*delegate);
        scheduler.runDue();
    }
    // The poll under way gets this answer.
    void serviceAnswers(int status, const std::string& body) { http.answer(status, body); }
    // The next poll, on the minute.
    void nextPoll() { scheduler.advance(std::chrono::seconds(60)); }
    // Needs a menu with at least one row, since front() on an empty list is undefined.
    std::string headline() const { return statusItem.rows.front().title; }

    // Belongs to the derived fixture, so this reference is released before the fakes in the base
    // fixture are destroyed.
    std::shared_ptr<AppDelegate> delegate;
};

// Covers the time between launch and the first answer. An unknown count shows the full icon
// without a label, whereas an answered count of 0 shows the other icon, as the next test expects.
// The launcher has not been told anything yet, hence zero updates.
TEST_F(StatusItemTest, TheTrayShowsTheFullTrayWithoutANumberUntilThePollAnswers)
{
    launch();
    EXPECT_TRUE(statusItem.shown);
    EXPECT_EQ(statusItem.iconName, "orvanta-tray-full-symbolic");
    EXPECT_EQ(statusItem.accessibleName, "Orvanta");
    EXPECT_EQ(statusItem.label, "");
    EXPECT_EQ(headline(), "Nicht angemeldet");
    EXPECT_EQ(launcherBadge.updates, 0);
}

// Runs all steps on one delegate, so their order matters: the failed poll at the end has to clear
// what the twelve waiting cases left behind.
TEST_F(StatusItemTest, EachAnswerSetsLabelIconLauncherCountAndMenu)
{
    struct Step {
        const char* name;
        // Gets the fake client as a parameter, so the lambdas in the table need no capture.
        std::function<void(testing::FakeHttpClient&)> answer;
        const char* label;
        const char* icon;
        std::int64_t count;
        bool countVisible;
        const char* headline;
    };
    // The label is the open count after a space, and it is empty for 0 rather than " 0". The
    // twelve-waiting step lists a single case, which shows that label, launcher and headline
    // follow the open count and not the length of the list.
    const Step steps[] = {
        {"three waiting",
         [](auto& h) {
             h.answer(200, answerWith(3, {1, 2, 3}));
         },
         " 3", "orvanta-tray-full-symbolic", 3, true, "3 Vorgänge warten"},
        {"one waiting", [](auto& h) { h.answer(200, answerWith(1, {3})); }, " 1", "orvanta-tray-full-symbolic", 1, true,
         "1 Vorgang wartet"},
        {"none waiting", [](auto& h) { h.answer(200, answerWith(0, {})); }, "", "orvanta-tray-symbolic", 0, false,
         "Vorzimmer ist leer"},
        {"twelve waiting", [](auto& h) { h.answer(200, answerWith(12, {4})); }, " 12", "orvanta-tray-full-symbolic", 12,
         true, "12 Vorgänge warten"},
        {"a failed poll after a good one", [](auto& h) { h.answer(401, "{}"); }, "", "orvanta-tray-symbolic", 0, false,
         "Nicht angemeldet"},
    };
    launch();
    for (const auto& step : steps) {
        step.answer(http);
        EXPECT_EQ(statusItem.label, step.label) << step.name;
        EXPECT_EQ(statusItem.iconName, step.icon) << step.name;
        EXPECT_EQ(statusItem.accessibleName, "Orvanta") << step.name;
        EXPECT_EQ(launcherBadge.count, step.count) << step.name;
        EXPECT_EQ(launcherBadge.visible, step.countVisible) << step.name;
        EXPECT_EQ(headline(), step.headline) << step.name << ": the menu follows without being asked";
        // Comes after the checks, because the next step can only answer a poll that has been
        // started. After the last step one poll stays unanswered, so the rows checked below still
        // come from the 401.
        nextPoll();
    }
    for (const auto& row : statusItem.rows) {
        EXPECT_NE(row.action.command, MenuCommand::OpenRecent) << row.title << ": the last answer is forgotten";
    }
}

// The answer builds a German menu first. Opening it must then read language and settings afresh,
// since nothing announced the changes made in between.
TEST_F(StatusItemTest, TheMenuIsBuiltAnewWhenTheHostShowsIt)
{
    launch();
    serviceAnswers(200, answerWith(2, {7, 8}));
    // A change the application is not told about: another language, a setting written from outside.
    environment.languages = {"en_US"};
    settings.values["Notify"] = false;
    const auto& rows = statusItem.userOpensMenu();
    EXPECT_EQ(rows[0].title, "2 items waiting");
    // The row for a case combines sender and subject from the answer, so it keeps "Fall 7"
    // although the headline above it is now English.
    EXPECT_EQ(rows[1].title, "Anna \u2013 Fall 7");
    const auto notify =
        std::ranges::find_if(rows, [](const MenuRow& r) { return r.action.command == MenuCommand::ToggleNotify; });
    // Stops the test here if the row is absent, because the next line dereferences the iterator.
    ASSERT_NE(notify, rows.end());
    EXPECT_EQ(notify->checked, false);
}

// Every change makes the tray host fetch the item again, so an answer like the last changes
// nothing there; the launcher is told each time, for a dock that started since.
TEST_F(StatusItemTest, AnUnchangedAnswerLeavesTheTrayAndAnOpenMenuAlone)
{
    launch();
    serviceAnswers(200, answerWith(2, {7, 8}));
    // The counters are read after the first answer, so what the launch and that answer set is not
    // counted in the comparisons below.
    const int menuSets = statusItem.menuSets;
    const int iconSets = statusItem.iconSets;
    const int labelSets = statusItem.labelSets;
    const int launcherUpdates = launcherBadge.updates;
    nextPoll();
    serviceAnswers(200, answerWith(2, {7, 8}));
    EXPECT_EQ(statusItem.menuSets, menuSets);
    EXPECT_EQ(statusItem.iconSets, iconSets);
    EXPECT_EQ(statusItem.labelSets, labelSets);
    EXPECT_EQ(launcherBadge.updates, launcherUpdates + 1);

    // Signed out and back in: each change reaches the tray once.
    nextPoll();
    serviceAnswers(401, "{}");
    EXPECT_EQ(statusItem.label, "");
    EXPECT_EQ(statusItem.iconName, "orvanta-tray-symbolic");
    nextPoll();
    serviceAnswers(200, answerWith(2, {7, 8}));
    EXPECT_EQ(statusItem.label, " 2");
    EXPECT_EQ(statusItem.iconName, "orvanta-tray-full-symbolic");
    // The label went from " 2" to empty and back to " 2", which makes two sets; the icon changed
    // twice in the same way.
    EXPECT_EQ(statusItem.labelSets, labelSets + 2);
    EXPECT_EQ(statusItem.iconSets, iconSets + 2);
}

// The id from the answer has to survive into the address: case 4711 is loaded with v=4711. The
// other rows lead to fixed pages on the workspace host.
TEST_F(StatusItemTest, ChosenRowsReachTheirActions)
{
    launch();
    serviceAnswers(200, answerWith(1, {4711}));
    struct Case {
        const char* title;
        const char* load;
    };
    const Case cases[] = {
        {"1 Vorgang wartet", "https://workspace.orvanta.example/vorzimmer"},
        {"Anna \u2013 Fall 4711", "https://workspace.orvanta.example/arbeitsplatz?v=4711&von=mitteilung"},
        {"Kontakte", "https://workspace.orvanta.example/kontakte"},
        {"Netzwerk", "https://workspace.orvanta.example/netzwerk"},
        {"Rechnungen", "https://workspace.orvanta.example/rechnungen"},
    };
    for (const auto& c : cases) {
        statusItem.userOpensMenu();
        statusItem.userChooses(c.title);
        EXPECT_EQ(desktop.webView->loads.back().url, c.load) << c.title;
    }
    // The overlay names the title of the row chosen last, which is the final entry of the table.
    EXPECT_EQ(desktop.window->overlay.text, "Öffne: Rechnungen");

    // Hidden first, so that the window being key afterwards can only come from the chosen row.
    desktop.window->hide();
    statusItem.userChooses("Orvanta öffnen");
    EXPECT_TRUE(desktop.window->key);
}

// Quitting is the application's decision: the delegate asks the desktop to end it, whichever menu
// it was chosen in.
TEST_F(StatusItemTest, QuitAsksTheDesktopToEndTheApplication)
{
    launch();
    // Drops whatever the launch recorded, so the exact comparison below sees nothing but the
    // effects of the chosen row.
    desktop.journal.clear();
    statusItem.userOpensMenu();
    statusItem.userChooses("Orvanta beenden");
    EXPECT_EQ(desktop.quits, 1);
    EXPECT_EQ(desktop.journal, (testing::Journal {"quit"})) << "nothing else happens on the way";
}

// Three answers list one, two and three cases, six entries in all, yet three notifications are
// posted: a case already seen is not announced again. The window is key for the first, hidden for
// the second, and visible but not key for the third. Only the first is quiet, so being visible is
// not enough.
TEST_F(StatusItemTest, NotificationsComeQuietlyWhileTheUserLooksAtTheWorkspace)
{
    settings.values["SeenPrimed"] = true;
    launch();
    ASSERT_TRUE(desktop.window->key);
    serviceAnswers(200, answerWith(1, {1}));
    desktop.window->hide();
    nextPoll();
    serviceAnswers(200, answerWith(2, {2, 1}));
    desktop.window->present();
    desktop.window->key = false; // visible, behind another application's window
    nextPoll();
    serviceAnswers(200, answerWith(3, {3, 2, 1}));

    ASSERT_EQ(notifier.posted.size(), 3u);
    EXPECT_EQ(notifier.posted[0].priority, NotificationPriority::Low);
    EXPECT_FALSE(notifier.posted[0].sound);
    EXPECT_EQ(notifier.posted[1].priority, NotificationPriority::Normal);
    EXPECT_TRUE(notifier.posted[1].sound);
    EXPECT_EQ(notifier.posted[2].priority, NotificationPriority::Normal);
}

// A path is resolved against the workspace address and its title goes into the overlay. An empty
// path falls back to /vorzimmer. Opening also brings a hidden window back to the front.
TEST_F(StatusItemTest, AClickOnANotificationOpensItsCaseOrElseTheFrontOffice)
{
    launch();
    desktop.window->hide();
    delegate->open("/arbeitsplatz?v=42&von=mitteilung", "Angebot");
    EXPECT_TRUE(desktop.window->key);
    EXPECT_EQ(desktop.webView->loads.back().url, "https://workspace.orvanta.example/arbeitsplatz?v=42&von=mitteilung");
    EXPECT_EQ(desktop.window->overlay.text, "Öffne: Angebot");

    delegate->open("", "Orvanta");
    EXPECT_EQ(desktop.webView->loads.back().url, "https://workspace.orvanta.example/vorzimmer");
}

} // namespace
} // namespace orvanta
