/*
 * Checks the menu bar in two ways: as the model that mainMenuBar returns, compared with a table in
 * German and English, and as the bar a launched AppDelegate installs, whose entries are then
 * chosen through a fake. The describe overloads turn actions and key combinations into text, so
 * that the table, the model and a failing comparison all use one notation. The launch tests share
 * the core fixture's fakes: they set the environment before launching and afterwards read what the
 * menu bar, desktop, web view and window have recorded. A launched delegate must be held by the
 * test, since choosing an entry does nothing once it is gone.
 */
#include "app/app_delegate.h"
#include "app/main_menu.h"
#include "fakes/core_fixture.h"
#include "window/page_scripts.h"

namespace orvanta {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when an action is added. The "?" after it is reached only by a value that none of the cases
// names, and it matches no row of the table.
std::string describe(StandardAction action)
{
    switch (action) {
    case StandardAction::About: return "about";
    case StandardAction::Hide: return "hide";
    case StandardAction::HideOthers: return "hideOthers";
    case StandardAction::ShowAll: return "showAll";
    case StandardAction::Undo: return "undo";
    case StandardAction::Redo: return "redo";
    case StandardAction::Cut: return "cut";
    case StandardAction::Copy: return "copy";
    case StandardAction::Paste: return "paste";
    case StandardAction::SelectAll: return "selectAll";
    case StandardAction::ToggleFullScreen: return "toggleFullScreen";
    case StandardAction::Minimize: return "minimize";
    case StandardAction::Zoom: return "zoom";
    case StandardAction::CloseWindow: return "close";
    }
    return "?";
}

// The delegate's actions as "delegate.openInbox", the standard ones as "standard.copy".
std::string describe(const MenuBarAction& action)
{
    // get_if gives null when the variant holds something else. The std::get below would then throw
    // for anything but a StandardAction, so a third kind of action needs its own branch here.
    if (const auto* command = std::get_if<MenuCommand>(&action))
        return "delegate." + std::string(commandName(*command));
    return "standard." + describe(std::get<StandardAction>(action));
}

// A combination as a person reads it: "Ctrl+Shift+Z".
std::string describe(const KeyCombination& keys)
{
    // The order of the modifiers is fixed here and not by the combination, so the table has to
    // write them as Ctrl, Super, Alt, Shift. "Ctrl+Alt+H" can match, "Alt+Ctrl+H" never would.
    std::string out;
    if (keys.control) out += "Ctrl+";
    if (keys.super) out += "Super+";
    if (keys.alt) out += "Alt+";
    if (keys.shift) out += "Shift+";
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char can hold. Signs such as "," or "[" come through
    // unchanged, and the plus key reads "Ctrl++".
    for (char c : keys.key) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Combinations are joined in the order of the entry, so swapping a first and second key changes
// the text: "F11 Ctrl+Super+F" is not "Ctrl+Super+F F11". An entry without keys gives "-", which
// keeps the keys column filled.
std::string describe(const std::vector<KeyCombination>& keys)
{
    std::string out;
    // The text so far is empty only before the first combination, so the space goes between
    // combinations and never in front.
    for (const auto& combination : keys) out += (out.empty() ? "" : " ") + describe(combination);
    return out.empty() ? "-" : out;
}

// One entry as one line, without its title: action, keys, and whether it is greyed.
std::string describeWithoutTitle(const MenuBarEntry& entry)
{
    // The last part appears only for a disabled entry, so an entry greyed by mistake shows up as
    // extra text in the comparison. Separators are not passed in: the caller writes "---" for them
    // itself.
    return describe(entry.action) + " | " + describe(entry.keys) + (entry.enabled ? "" : " | greyed");
}

// The bar as the tables give it: each menu's entries in order, in German and in English, with
// what they do and their keys, the same in both languages.
struct Row {
    const char* german;
    const char* english;
    // Action, keys, and "greyed" for an entry that cannot be chosen; empty for a separator.
    const char* rest;
};
// Rows stand in the order in which the menu shows them, separators included, since the test
// compares by position.
struct Menu {
    const char* german;
    const char* english;
    std::vector<Row> rows;
};
// Only the empty third field marks a separator; the test never looks at its two titles. It has to
// be defined before the table below, which copies it.
const Row separator {"", "", ""};

// The third column must equal the output of describeWithoutTitle to the character: the action, " |
// ", the keys or "-", and " | greyed" where the entry is disabled. A new entry in the real bar
// needs a row here at the same position, with both titles.
const std::vector<Menu> expectedBar = {
    {"Orvanta",
     "Orvanta",
     {
         {"Über Orvanta", "About Orvanta", "standard.about | -"},
         {"Nach Updates suchen …", "Check for Updates …", "delegate.checkUpdates | -"},
         separator,
         {"Einstellungen …", "Settings …", "delegate.openSettings | Ctrl+,"},
         separator,
         {"Orvanta ausblenden", "Hide Orvanta", "standard.hide | Ctrl+H"},
         {"Andere ausblenden", "Hide Others", "standard.hideOthers | Ctrl+Alt+H | greyed"},
         {"Alle einblenden", "Show All", "standard.showAll | -"},
         separator,
         {"Orvanta beenden", "Quit Orvanta", "delegate.terminate | Ctrl+Q"},
     }},
    {"Bearbeiten",
     "Edit",
     {
         {"Widerrufen", "Undo", "standard.undo | Ctrl+Z"},
         {"Wiederholen", "Redo", "standard.redo | Ctrl+Shift+Z"},
         separator,
         {"Ausschneiden", "Cut", "standard.cut | Ctrl+X"},
         {"Kopieren", "Copy", "standard.copy | Ctrl+C"},
         {"Einsetzen", "Paste", "standard.paste | Ctrl+V"},
         {"Alles auswählen", "Select All", "standard.selectAll | Ctrl+A"},
     }},
    {"Gehe zu",
     "Go",
     {
         {"Anweisung geben …", "Give an instruction …", "delegate.openCommand | Ctrl+K"},
         separator,
         {"Vorzimmer", "Front office", "delegate.openVorzimmer | Ctrl+1"},
         {"Posteingang", "Inbox", "delegate.openInbox | Ctrl+2"},
         {"Termine", "Calendar", "delegate.openCalendar | Ctrl+3"},
         {"Kontakte", "Contacts", "delegate.openContacts | Ctrl+4"},
         {"Netzwerk", "Network", "delegate.openNetwork | Ctrl+5"},
         separator,
         {"Zurück", "Back", "delegate.goBack | Ctrl+["},
         {"Vorwärts", "Forward", "delegate.goForward | Ctrl+]"},
     }},
    {"Darstellung",
     "View",
     {
         {"Neu laden", "Reload", "delegate.reload | Ctrl+R"},
         separator,
         {"Vergrößern", "Zoom In", "delegate.zoomIn | Ctrl++"},
         {"Verkleinern", "Zoom Out", "delegate.zoomOut | Ctrl+-"},
         {"Originalgröße", "Actual Size", "delegate.zoomReset | Ctrl+0"},
         separator,
         // F11 is full screen on the Linux desktop; the menu's own key stays as the second.
         {"Vollbild", "Enter Full Screen", "standard.toggleFullScreen | F11 Ctrl+Super+F"},
     }},
    {"Fenster",
     "Window",
     {
         {"Im Dock ablegen", "Minimize", "standard.minimize | Ctrl+M"},
         {"Zoomen", "Zoom", "standard.zoom | -"},
         {"Fenster schließen", "Close Window", "standard.close | Ctrl+W"},
         // The windows list: the one window, by its title.
         separator,
         {"Orvanta", "Orvanta", "delegate.showMain | -"},
     }},
};

// Each menu is flattened into a list of lines and compared as a whole, so a missing, added or
// moved entry fails just as a wrong title, action or key does.
TEST(MainMenuBarTest, EachLanguageGetsTheFiveMenusWithTheirEntriesActionsAndKeys)
{
    for (const Language language : {Language::German, Language::English}) {
        // Adds the language to every failure reported inside this round of the loop.
        SCOPED_TRACE(language == Language::German ? "German" : "English");
        const MenuBarModel model = mainMenuBar(language);
        // This has to stop the test on a mismatch, because the loop indexes model.menus by the
        // table's size and would read past the end of a shorter bar.
        ASSERT_EQ(model.menus.size(), expectedBar.size());
        for (size_t m = 0; m < expectedBar.size(); ++m) {
            const Menu& expected = expectedBar[m];
            const MenuBarMenu& menu = model.menus[m];
            EXPECT_EQ(menu.title, language == Language::German ? expected.german : expected.english);
            std::vector<std::string> want;
            for (const Row& row : expected.rows) {
                // Wrapping the field in a string compares its text; comparing the bare pointer
                // with a literal would compare addresses.
                if (std::string(row.rest).empty()) {
                    want.push_back("---");
                } else {
                    // The undo row, for example, becomes "Undo | standard.undo | Ctrl+Z" in
                    // English and "Widerrufen | standard.undo | Ctrl+Z" in German.
                    want.push_back(std::string(language == Language::German ? row.german : row.english) + " | " +
                                   row.rest);
                }
            }
            std::vector<std::string> got;
            for (const MenuBarEntry& entry : menu.entries) {
                // For a separator the title, action and keys are left out, so whatever the model
                // keeps in them does not matter here.
                got.push_back(entry.separator ? "---" : entry.title + " | " + describeWithoutTitle(entry));
            }
            EXPECT_EQ(got, want) << "menu " << menu.title;
        }
    }
}

TEST(MainMenuBarTest, TheEllipsisIsOneCharacterAfterASpace)
{
    for (const Language language : {Language::German, Language::English}) {
        // The loop refers to a member of the returned temporary, which keeps the whole model alive
        // until the loop ends. If menus became a function returning a reference, the model would
        // have to be stored in a variable first under language rules before C++23.
        for (const auto& menu : mainMenuBar(language).menus) {
            for (const auto& entry : menu.entries) {
                EXPECT_EQ(entry.title.find("..."), std::string::npos) << entry.title;
                const auto ellipsis = entry.title.find("\u2026");
                if (ellipsis == std::string::npos) continue;
                // find gives an offset in bytes, and the ellipsis takes three of them in UTF-8. In
                // "Settings …" it starts at byte 9, and 9 + 3 is the title's size of 12, so
                // nothing follows it.
                EXPECT_EQ(ellipsis + std::string("\u2026").size(), entry.title.size()) << entry.title;
                EXPECT_EQ(entry.title[ellipsis - 1], ' ') << entry.title;
                // Together with the line above this asks for exactly one space: in "Settings …"
                // byte 8 is the space and byte 7 the final "s".
                EXPECT_NE(entry.title[ellipsis - 2], ' ') << entry.title;
            }
        }
    }
}

// OpenInvoices is a working command with a section of its own, but it has no place in this bar.
// German alone is enough, because the table test holds both languages to the same actions.
TEST(MainMenuBarTest, TheInvoicesAreNotInTheMainMenu)
{
    for (const auto& menu : mainMenuBar(Language::German).menus) {
        for (const auto& entry : menu.entries) {
            EXPECT_NE(entry.action, MenuBarAction(MenuCommand::OpenInvoices)) << entry.title;
        }
    }
}

TEST(MainMenuBarTest, TheAboutBoxNamesTheProductAndItsVersion)
{
    const MenuBarModel model = mainMenuBar(Language::English);
    EXPECT_EQ(model.applicationName, "Orvanta");
    // Comparing with Config::version() and not with a written number means that a new version
    // needs no change here.
    EXPECT_EQ(model.version, Config::version());
}

TEST(MainMenuBarTest, OnlyHideOthersIsGreyed)
{
    for (const auto& menu : mainMenuBar(Language::English).menus) {
        for (const auto& entry : menu.entries) {
            // A separator's enabled flag is left unchecked.
            if (entry.separator) continue;
            // The Linux desktop has no hiding of other applications' windows.
            EXPECT_EQ(entry.enabled, entry.action != MenuBarAction(StandardAction::HideOthers)) << entry.title;
        }
    }
}

// Launches a delegate over the fixture's fakes and keeps the expected menu titles for both
// languages. The launch is left to each test, so that a test can set the preferred languages
// first.
class MainMenuLaunchTest : public testing::CoreFixture {
protected:
    std::shared_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_shared<AppDelegate>(appParts());
        // Running up to the first load means that the fake desktop already has its web view and
        // window when a test reaches for them.
        launchUntilFirstLoadStarted(*delegate);
        return delegate;
    }
    using Titles = std::vector<std::string>;
    // Titles are compared as a whole list, so their order from left to right counts too.
    const Titles german {"Orvanta", "Bearbeiten", "Gehe zu", "Darstellung", "Fenster"};
    const Titles english {"Orvanta", "Edit", "Go", "View", "Window"};
};

TEST_F(MainMenuLaunchTest, TheBarIsInTheSessionsLanguageAtLaunchAndStaysSo)
{
    struct Case {
        const char* name;
        std::vector<std::string> languages;
        bool german;
    };
    // The first preference decides: "en_GB" before "de_DE" gives English, although German is also
    // listed. Any German locale gives German, another language such as French falls back to
    // English, and an empty list or the bare C locale counts as German.
    const Case cases[] = {
        {"German first", {"de_DE.UTF-8", "en"}, true},
        {"Austrian German", {"de_AT"}, true},
        {"English first", {"en_GB", "de_DE"}, false},
        {"French first", {"fr_FR"}, false},
        {"no preference at all", {}, true},
        {"only the C locale", {"C"}, true},
    };
    for (const auto& c : cases) {
        // Has to be set before the launch, since the bar takes its language then.
        environment.languages = c.languages;
        auto delegate = launch();
        EXPECT_EQ(menuBar.titles(), c.german ? german : english) << c.name;
        // A language chosen later shows only after a restart.
        environment.languages = c.german ? std::vector<std::string> {"en_US"} : std::vector<std::string> {"de_DE"};
        // Gives scheduled work five minutes in which it could replace the bar. The preference was
        // switched to the other language just before, so a rebuilt bar would show different
        // titles.
        scheduler.advance(std::chrono::minutes(5));
        EXPECT_EQ(menuBar.titles(), c.german ? german : english) << c.name;
    }
    // The count runs over all launches of the loop: six cases, six installs. A second install with
    // the same titles would slip past the comparisons above and be caught here.
    EXPECT_EQ(menuBar.installs, static_cast<int>(std::size(cases))) << "once per launch";
}

TEST_F(MainMenuLaunchTest, TheBarIsSetBeforeTheWindowIsMade)
{
    auto delegate = launch();
    // Stops the test if the journal is too short for the two indexes that follow.
    ASSERT_GE(desktop.journal.size(), 2u);
    EXPECT_EQ(desktop.journal[0], "menuBar.install");
    EXPECT_EQ(desktop.journal[1], "makeWebView");
}

TEST_F(MainMenuLaunchTest, ChosenEntriesReachTheirDelegateActions)
{
    auto delegate = launch();
    testing::FakeWebView& view = *desktop.webView;
    testing::FakeWindow& window = *desktop.window;
    struct Case {
        const char* menu;
        const char* entry;
        std::function<bool()> happened;
    };
    const std::string base = "https://workspace.orvanta.example";
    // The returned check runs later, after the entry was chosen, so it takes the path by value;
    // the parameter is gone by then. The view and the base address outlive the cases and can be
    // taken by reference.
    const auto loaded = [&](const std::string& path) {
        return [&, path] { return view.loads.back().url == base + path; };
    };
    // All cases act on one web view, so their order matters. Zooming out comes first and leaves
    // the zoom below 1.0, which makes the return to exactly 1.0 visible; zooming in then starts
    // from 1.0. The counts of 1 for back, forward and reload rely on each being chosen once. The
    // titles are German, so the fixture's starting languages must give the German bar.
    const Case cases[] = {
        {"Orvanta", "Einstellungen …", loaded("/prefs")},
        {"Gehe zu", "Vorzimmer", loaded("/vorzimmer")},
        {"Gehe zu", "Posteingang", loaded("/inbox")},
        {"Gehe zu", "Termine", loaded("/termine")},
        {"Gehe zu", "Kontakte", loaded("/kontakte")},
        {"Gehe zu", "Netzwerk", loaded("/netzwerk")},
        {"Gehe zu", "Anweisung geben …",
         [&] { return !view.scripts.empty() && view.scripts.back().script == PageScripts::prompt(); }},
        {"Gehe zu", "Zurück", [&] { return view.backs == 1; }},
        {"Gehe zu", "Vorwärts", [&] { return view.forwards == 1; }},
        {"Darstellung", "Neu laden", [&] { return view.reloads == 1; }},
        {"Darstellung", "Verkleinern", [&] { return view.zoom < 1.0; }},
        {"Darstellung", "Originalgröße", [&] { return view.zoom == 1.0; }},
        {"Darstellung", "Vergrößern", [&] { return view.zoom > 1.0; }},
        {"Fenster", "Orvanta", [&] { return window.visible && window.key; }},
    };
    for (const auto& c : cases) {
        // Clears what the launch or an earlier case left behind, so that the last case passes only
        // if choosing it shows the window and makes it key.
        window.visible = window.key = false;
        menuBar.userChooses(c.menu, c.entry);
        EXPECT_TRUE(c.happened()) << c.menu << " > " << c.entry;
    }
}

TEST_F(MainMenuLaunchTest, QuitAsksTheDesktopToEndTheApplication)
{
    auto delegate = launch();
    menuBar.userChooses("Orvanta", "Orvanta beenden");
    // The fake counts the request, and the test goes on running after it.
    EXPECT_EQ(desktop.quits, 1);
}

TEST_F(MainMenuLaunchTest, AnEntryChosenOnceTheDelegateIsGoneDoesNothing)
{
    auto delegate = launch();
    // Drops the test's reference while the bar stays installed. Whatever the bar calls for an
    // entry therefore has to cope with a delegate that no longer exists.
    delegate.reset();
    // Taken after the reset, so anything the delegate's end writes to the journal is not mistaken
    // for an effect of the entry.
    const size_t before = desktop.journal.size();
    menuBar.userChooses("Gehe zu", "Posteingang");
    EXPECT_EQ(desktop.journal.size(), before);
}

} // namespace
} // namespace orvanta
