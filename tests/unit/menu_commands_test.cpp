/*
 * Carries out menu commands on a launched delegate without going through the bar, and reads the
 * results from the fake web view and from the text on the window's overlay. The fixture launches
 * in its constructor, so every test starts with a first load already begun. Most commands go
 * through perform as a MenuAction, which can also carry a page target; the instruction prompt is
 * opened by its own method. One test asks sectionFor directly which commands have a section.
 */
#include "app/app_delegate.h"
#include "app/main_menu.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

class MenuCommandsTest : public testing::CoreFixture {
protected:
    // The base fixture is fully built before this body runs, so its fakes are ready for the
    // launch.
    MenuCommandsTest()
    {
        delegate = std::make_shared<AppDelegate>(appParts());
        launchUntilFirstLoadStarted(*delegate);
    }
    // back() needs at least one load, and the launch in the constructor has seen to that.
    const std::string& lastLoad() const { return desktop.webView->loads.back().url; }
    const std::string& overlayText() const { return desktop.window->overlay.text; }

    // As a member of the derived class it is released before the base fixture's fakes, which the
    // delegate works with.
    std::shared_ptr<AppDelegate> delegate;
};

// Each section command, carried out as the menus hand it over, opens its own section.
TEST_F(MenuCommandsTest, SectionsOpenWithTitlesInTheUsersLanguage)
{
    struct Case {
        MenuCommand command;
        const char* url;
        const char* german;
        const char* english;
    };
    // The paths are the same for both languages, even where they are German words; only the
    // overlay's title changes.
    const Case cases[] = {
        {MenuCommand::OpenVorzimmer, "https://workspace.orvanta.example/vorzimmer", "Vorzimmer", "Front office"},
        {MenuCommand::OpenInbox, "https://workspace.orvanta.example/inbox", "Posteingang", "Inbox"},
        {MenuCommand::OpenCalendar, "https://workspace.orvanta.example/termine", "Termine", "Calendar"},
        {MenuCommand::OpenSettings, "https://workspace.orvanta.example/prefs", "Einstellungen", "Settings"},
        {MenuCommand::OpenContacts, "https://workspace.orvanta.example/kontakte", "Kontakte", "Contacts"},
        {MenuCommand::OpenNetwork, "https://workspace.orvanta.example/netzwerk", "Netzwerk", "Network"},
        {MenuCommand::OpenInvoices, "https://workspace.orvanta.example/rechnungen", "Rechnungen", "Invoices"},
    };
    for (const auto& c : cases) {
        const std::string name(commandName(c.command));
        environment.languages = {"de_AT"};
        delegate->perform(MenuAction {c.command, std::nullopt});
        EXPECT_EQ(lastLoad(), c.url) << name;
        EXPECT_EQ(overlayText(), std::string("Öffne: ") + c.german) << name;
        // The preference changes while the same delegate keeps running, and the overlay follows it
        // at the next command, unlike the menu bar, which keeps the language of the launch. German
        // in second place does not count: with French first the text is English.
        environment.languages = {"fr_FR", "de_DE"};
        delegate->perform(MenuAction {c.command, std::nullopt});
        EXPECT_EQ(lastLoad(), c.url) << name << ": the path never changes with the language";
        EXPECT_EQ(overlayText(), std::string("Opening: ") + c.english) << name;
    }
}

// The commands that are no section load nothing of their own: none of them is in the sections'
// table by mistake.
TEST_F(MenuCommandsTest, OnlyTheSectionCommandsOpenASection)
{
    // The list is kept by hand, so a new command that opens no section has to be added here to be
    // checked.
    const MenuCommand others[] = {
        MenuCommand::OpenRecent,        MenuCommand::OpenCommand,  MenuCommand::GoBack,
        MenuCommand::GoForward,         MenuCommand::Reload,       MenuCommand::ZoomIn,
        MenuCommand::ZoomOut,           MenuCommand::ZoomReset,    MenuCommand::ShowMain,
        MenuCommand::ToggleLogin,       MenuCommand::ToggleNotify, MenuCommand::ToggleDownloadAsk,
        MenuCommand::ChooseDownloadDir, MenuCommand::OpenUpdate,   MenuCommand::CheckUpdates,
        MenuCommand::Terminate,
    };
    // A null result means that the command has no section.
    for (const MenuCommand command : others) EXPECT_EQ(sectionFor(command), nullptr) << commandName(command);
}

TEST_F(MenuCommandsTest, ARecentEntryOpensItsCaseOrElseTheFrontOffice)
{
    struct Case {
        const char* name;
        std::optional<PageTarget> page;
        const char* url;
        const char* overlay;
    };
    // A target with an empty title gets a general text in place of "Öffne: " with nothing after
    // it. Without any target the command falls back to the front office and shows that section's
    // title. The expected texts are German, so the fixture's languages must lead to German.
    const Case cases[] = {
        {"path and title", PageTarget {"/arbeitsplatz?v=17&von=mitteilung", "Angebot"},
         "https://workspace.orvanta.example/arbeitsplatz?v=17&von=mitteilung", "Öffne: Angebot"},
        {"path without title", PageTarget {"/arbeitsplatz?v=18&von=mitteilung", ""},
         "https://workspace.orvanta.example/arbeitsplatz?v=18&von=mitteilung", "Wird geöffnet \u2026"},
        {"no case", std::nullopt, "https://workspace.orvanta.example/vorzimmer", "Öffne: Vorzimmer"},
    };
    for (const auto& c : cases) {
        delegate->perform(MenuAction {MenuCommand::OpenRecent, c.page});
        EXPECT_EQ(lastLoad(), c.url) << c.name;
        EXPECT_EQ(overlayText(), c.overlay) << c.name;
    }
}

TEST_F(MenuCommandsTest, ZoomStepsAreExactAndHeldAtTheLimits)
{
    using Z = MenuCommand;
    struct Case {
        const char* name;
        std::vector<Z> steps;
        double expected;
    };
    // Builds a list with the same step count times.
    const auto repeat = [](Z step, int count) { return std::vector<Z>(static_cast<size_t>(count), step); };
    const Z in = MenuCommand::ZoomIn;
    const Z out = MenuCommand::ZoomOut;
    const Z reset = MenuCommand::ZoomReset;
    // The expected values repeat the additions one by one, because 0.1 has no exact binary form
    // and a shortcut such as 1.0 + 9 * 0.1 may differ in the last bit. Ten additions land slightly
    // above 2.0 and are held at 2.0; the fifth step down falls below 0.6 and is held there. The
    // last case shows that the held value is what counts next: one step down from the top gives
    // 2.0 - 0.1.
    const Case cases[] = {
        {"one step up", repeat(in, 1), 1.1},
        {"nine steps up", repeat(in, 9), 1.0 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1},
        {"ten steps up reach 2.0 exactly", repeat(in, 10), 2.0},
        {"more steps up keep 2.0", repeat(in, 14), 2.0},
        {"four steps down stay a hair above 0.6", repeat(out, 4), 1.0 - 0.1 - 0.1 - 0.1 - 0.1},
        {"the fifth step down gives 0.6 exactly", repeat(out, 5), 0.6},
        {"more steps down keep 0.6", repeat(out, 9), 0.6},
        {"reset after steps up", {in, in, in, reset}, 1.0},
        {"reset after steps down", {out, out, out, out, out, out, reset}, 1.0},
        {"down from the top", {in, in, in, in, in, in, in, in, in, in, out}, 2.0 - 0.1},
    };
    for (const auto& c : cases) {
        // The delegate is the same for all cases, so each one starts by putting the zoom back on
        // the web view itself. This works because a step starts from the web view's current zoom.
        desktop.webView->zoom = 1.0;
        for (const Z step : c.steps) delegate->perform(MenuAction {step, std::nullopt});
        // Compares the doubles exactly; a tolerance would hide whether the limits are really
        // reached.
        EXPECT_EQ(desktop.webView->zoom, c.expected) << c.name;
    }
    // Checks the table and not the program: four subtractions give about 0.6000000000000001. If
    // that were 0.6 or less, the fourth step could not be told from the limit.
    EXPECT_GT(1.0 - 0.1 - 0.1 - 0.1 - 0.1, 0.6) << "the table's fourth step down is not yet clamped";
}

TEST_F(MenuCommandsTest, HistoryAndReloadActOnTheWebView)
{
    // Going back is asked for twice and forward once, so mixing up the two would change the
    // counts.
    for (const MenuCommand command :
         {MenuCommand::GoBack, MenuCommand::GoBack, MenuCommand::GoForward, MenuCommand::Reload}) {
        delegate->perform(MenuAction {command, std::nullopt});
    }
    EXPECT_EQ(desktop.webView->backs, 2);
    EXPECT_EQ(desktop.webView->forwards, 1);
    EXPECT_EQ(desktop.webView->reloads, 1);
}

TEST_F(MenuCommandsTest, TheInstructionPromptAsksThePageFirst)
{
    // Hidden first, so that the visible window below can only come from openCommand.
    desktop.window->hide();
    delegate->openCommand();
    EXPECT_TRUE(desktop.window->visible);
    ASSERT_FALSE(desktop.webView->scripts.empty());
    // The page is asked by a script first. Answering false says that it did not open the prompt,
    // and only then does the delegate load the front office with "omni=1" in the address.
    desktop.webView->answerValue(false);
    EXPECT_EQ(lastLoad(), "https://workspace.orvanta.example/vorzimmer?omni=1");
}

} // namespace
} // namespace orvanta
