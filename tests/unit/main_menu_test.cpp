#include "app/app_delegate.h"
#include "app/main_menu.h"
#include "fakes/core_fixture.h"
#include "window/page_scripts.h"

namespace orvanta {
namespace {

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
    if (const auto* command = std::get_if<MenuCommand>(&action))
        return "delegate." + std::string(commandName(*command));
    return "standard." + describe(std::get<StandardAction>(action));
}

// A key equivalent as the menu shows it: "⌘⌥H"; the modifiers alone when it has no key.
std::string describeKey(const std::string& key, unsigned modifiers)
{
    std::string out;
    if ((modifiers & KeyModifier::control) != 0) out += "\u2303";
    if ((modifiers & KeyModifier::option) != 0) out += "\u2325";
    if ((modifiers & KeyModifier::shift) != 0) out += "\u21e7";
    if ((modifiers & KeyModifier::command) != 0) out += "\u2318";
    for (char c : key) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A PC accelerator as a person reads it: "Ctrl+Shift+Z".
std::string describe(const Accelerator& accelerator)
{
    std::string out;
    if ((accelerator.modifiers & PcModifier::ctrl) != 0) out += "Ctrl+";
    if ((accelerator.modifiers & PcModifier::super) != 0) out += "Super+";
    if ((accelerator.modifiers & PcModifier::alt) != 0) out += "Alt+";
    if ((accelerator.modifiers & PcModifier::shift) != 0) out += "Shift+";
    for (char c : accelerator.key) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string describe(const std::vector<Accelerator>& accelerators)
{
    std::string out;
    for (const auto& accelerator : accelerators) out += (out.empty() ? "" : " ") + describe(accelerator);
    return out.empty() ? "-" : out;
}

// One entry as one line, without its title: action, key equivalent, PC accelerators.
std::string describeWithoutTitle(const MenuBarEntry& entry)
{
    return describe(entry.action) + " | " + describeKey(entry.key, entry.keyModifiers) + " | " +
        describe(entry.accelerators);
}

// The bar as the tables give it: each menu's entries in order, in German and in English, with
// what they do and their keys, the same in both languages.
struct Row {
    const char* german;
    const char* english;
    // Action, key equivalent, PC accelerators; empty for a separator.
    const char* rest;
};
struct Menu {
    const char* german;
    const char* english;
    std::vector<Row> rows;
};
const Row separator {"", "", ""};

const std::vector<Menu> expectedBar = {
    {"Orvanta",
     "Orvanta",
     {
         {"Über Orvanta", "About Orvanta", "standard.about | ⌘ | -"},
         {"Nach Updates suchen …", "Check for Updates …", "delegate.checkUpdates | ⌘ | -"},
         separator,
         {"Einstellungen …", "Settings …", "delegate.openSettings | ⌘, | Ctrl+,"},
         separator,
         {"Orvanta ausblenden", "Hide Orvanta", "standard.hide | ⌘H | Ctrl+H"},
         {"Andere ausblenden", "Hide Others", "standard.hideOthers | ⌥⌘H | Ctrl+Alt+H"},
         {"Alle einblenden", "Show All", "standard.showAll | ⌘ | -"},
         separator,
         {"Orvanta beenden", "Quit Orvanta", "delegate.terminate | ⌘Q | Ctrl+Q"},
     }},
    {"Bearbeiten",
     "Edit",
     {
         {"Widerrufen", "Undo", "standard.undo | ⌘Z | Ctrl+Z"},
         {"Wiederholen", "Redo", "standard.redo | ⇧⌘Z | Ctrl+Shift+Z"},
         separator,
         {"Ausschneiden", "Cut", "standard.cut | ⌘X | Ctrl+X"},
         {"Kopieren", "Copy", "standard.copy | ⌘C | Ctrl+C"},
         {"Einsetzen", "Paste", "standard.paste | ⌘V | Ctrl+V"},
         {"Alles auswählen", "Select All", "standard.selectAll | ⌘A | Ctrl+A"},
     }},
    {"Gehe zu",
     "Go",
     {
         {"Anweisung geben …", "Give an instruction …", "delegate.openCommand | ⌘K | Ctrl+K"},
         separator,
         {"Vorzimmer", "Front office", "delegate.openVorzimmer | ⌘1 | Ctrl+1"},
         {"Posteingang", "Inbox", "delegate.openInbox | ⌘2 | Ctrl+2"},
         {"Termine", "Calendar", "delegate.openCalendar | ⌘3 | Ctrl+3"},
         {"Kontakte", "Contacts", "delegate.openContacts | ⌘4 | Ctrl+4"},
         {"Netzwerk", "Network", "delegate.openNetwork | ⌘5 | Ctrl+5"},
         separator,
         {"Zurück", "Back", "delegate.goBack | ⌘[ | Ctrl+["},
         {"Vorwärts", "Forward", "delegate.goForward | ⌘] | Ctrl+]"},
     }},
    {"Darstellung",
     "View",
     {
         {"Neu laden", "Reload", "delegate.reload | ⌘R | Ctrl+R"},
         separator,
         {"Vergrößern", "Zoom In", "delegate.zoomIn | ⌘+ | Ctrl++"},
         {"Verkleinern", "Zoom Out", "delegate.zoomOut | ⌘- | Ctrl+-"},
         {"Originalgröße", "Actual Size", "delegate.zoomReset | ⌘0 | Ctrl+0"},
         separator,
         // F11 is full screen on the Linux desktop; the menu's own key stays as the second.
         {"Vollbild", "Enter Full Screen", "standard.toggleFullScreen | ⌃⌘F | F11 Ctrl+Super+F"},
     }},
    {"Fenster",
     "Window",
     {
         {"Im Dock ablegen", "Minimize", "standard.minimize | ⌘M | Ctrl+M"},
         {"Zoomen", "Zoom", "standard.zoom | ⌘ | -"},
         {"Fenster schließen", "Close Window", "standard.close | ⌘W | Ctrl+W"},
         // The windows list: the one window, by its title.
         separator,
         {"Orvanta", "Orvanta", "delegate.showMain | ⌘ | -"},
     }},
};

TEST(MainMenuBarTest, EachLanguageGetsTheFiveMenusWithTheirEntriesActionsAndKeys)
{
    for (const Language language : {Language::German, Language::English}) {
        SCOPED_TRACE(language == Language::German ? "German" : "English");
        const MenuBarModel model = mainMenuBar(language);
        ASSERT_EQ(model.menus.size(), expectedBar.size());
        for (size_t m = 0; m < expectedBar.size(); ++m) {
            const Menu& expected = expectedBar[m];
            const MenuBarMenu& menu = model.menus[m];
            EXPECT_EQ(menu.title, language == Language::German ? expected.german : expected.english);
            std::vector<std::string> want;
            for (const Row& row : expected.rows) {
                if (std::string(row.rest).empty()) {
                    want.push_back("---");
                } else {
                    want.push_back(std::string(language == Language::German ? row.german : row.english) + " | " +
                                   row.rest);
                }
            }
            std::vector<std::string> got;
            for (const MenuBarEntry& entry : menu.entries) {
                got.push_back(entry.separator ? "---" : entry.title + " | " + describeWithoutTitle(entry));
            }
            EXPECT_EQ(got, want) << "menu " << menu.title;
        }
    }
}

TEST(MainMenuBarTest, TheEllipsisIsOneCharacterAfterASpace)
{
    for (const Language language : {Language::German, Language::English}) {
        for (const auto& menu : mainMenuBar(language).menus) {
            for (const auto& entry : menu.entries) {
                EXPECT_EQ(entry.title.find("..."), std::string::npos) << entry.title;
                const auto ellipsis = entry.title.find("\u2026");
                if (ellipsis == std::string::npos) continue;
                EXPECT_EQ(ellipsis + std::string("\u2026").size(), entry.title.size()) << entry.title;
                EXPECT_EQ(entry.title[ellipsis - 1], ' ') << entry.title;
                EXPECT_NE(entry.title[ellipsis - 2], ' ') << entry.title;
            }
        }
    }
}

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
    EXPECT_EQ(model.version, Config::version());
}

TEST(MainMenuBarTest, KeyEquivalentsBecomePcAccelerators)
{
    struct Case {
        const char* name;
        const char* key;
        unsigned modifiers;
        const char* expected;
    };
    const Case cases[] = {
        {"no key, no accelerator", "", KeyModifier::command, "-"},
        {"Command is Control", "1", KeyModifier::command, "Ctrl+1"},
        {"Option is Alt", "h", KeyModifier::command | KeyModifier::option, "Ctrl+Alt+H"},
        {"Shift stays", "z", KeyModifier::command | KeyModifier::shift, "Ctrl+Shift+Z"},
        {"Control, taken by Command, is Super", "f", KeyModifier::command | KeyModifier::control, "Ctrl+Super+F"},
        {"a character is kept as typed", "+", KeyModifier::command, "Ctrl++"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(pcAccelerators(c.key, c.modifiers)), c.expected) << c.name;
}

class MainMenuLaunchTest : public testing::CoreFixture {
protected:
    std::shared_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_shared<AppDelegate>(appPorts());
        launchUntilFirstLoadStarted(*delegate);
        return delegate;
    }
    using Titles = std::vector<std::string>;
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
    const Case cases[] = {
        {"German first", {"de_DE.UTF-8", "en"}, true},
        {"Austrian German", {"de_AT"}, true},
        {"English first", {"en_GB", "de_DE"}, false},
        {"French first", {"fr_FR"}, false},
        {"no preference at all", {}, true},
        {"only the C locale", {"C"}, true},
    };
    for (const auto& c : cases) {
        environment.languages = c.languages;
        auto delegate = launch();
        EXPECT_EQ(menuBar.titles(), c.german ? german : english) << c.name;
        // A language chosen later shows only after a restart.
        environment.languages = c.german ? std::vector<std::string> {"en_US"} : std::vector<std::string> {"de_DE"};
        scheduler.advance(std::chrono::minutes(5));
        EXPECT_EQ(menuBar.titles(), c.german ? german : english) << c.name;
    }
    EXPECT_EQ(menuBar.installs, static_cast<int>(std::size(cases))) << "once per launch";
}

TEST_F(MainMenuLaunchTest, TheBarIsSetBeforeTheWindowIsMade)
{
    auto delegate = launch();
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
    const auto loaded = [&](const std::string& path) {
        return [&, path] { return view.loads.back().url == base + path; };
    };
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
        window.visible = window.key = false;
        menuBar.userChooses(c.menu, c.entry);
        EXPECT_TRUE(c.happened()) << c.menu << " > " << c.entry;
    }
}

TEST_F(MainMenuLaunchTest, AnEntryChosenOnceTheDelegateIsGoneDoesNothing)
{
    auto delegate = launch();
    delegate.reset();
    const size_t before = desktop.journal.size();
    menuBar.userChooses("Gehe zu", "Posteingang");
    EXPECT_EQ(desktop.journal.size(), before);
}

} // namespace
} // namespace orvanta
