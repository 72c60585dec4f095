/*
 * Works the preference rows of the status menu and checks that the stored value, the desktop's
 * state and the row in the tray agree afterwards. A test sets a starting state in the fakes, then
 * chooses a row by its title or hands the action straight to the app delegate. The folder chooser
 * answers later, through a pending callback that the test calls. One launched delegate serves all
 * cases of a test, so every round has to overwrite what the last one left.
 */
#include "app/app_delegate.h"
#include "fakes/core_fixture.h"

#include <unistd.h>

namespace orvanta {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class PreferencesTest : public testing::CoreFixture {
protected:
    PreferencesTest()
    {
        // The delegate is launched before a test body changes anything, so the tests also show
        // that settings and environment are read again later, not just at launch.
        delegate = std::make_shared<AppDelegate>(appParts());
        launchUntilFirstLoadStarted(*delegate);
    }
    // The row of the status menu as the user sees it when opening the menu.
    const MenuRow& row(MenuCommand command)
    {
        for (const auto& row : statusItem.userOpensMenu()) {
            if (!row.separator && row.action.command == command) return row;
        }
        // A reference cannot say "not found", so a missing row ends the test with an exception.
        throw std::logic_error("no such row");
    }
    // The row as the tray holds it now, without the host asking for the menu again.
    const MenuRow& shownRow(MenuCommand command) const
    {
        for (const auto& row : statusItem.rows) {
            if (!row.separator && row.action.command == command) return row;
        }
        throw std::logic_error("no such row");
    }

    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(PreferencesTest, NotificationsSwitchFromTheStoredObject)
{
    struct Case {
        const char* name;
        // With nullopt the key is missing altogether. A value that is not a boolean counts as the
        // default, which is on: even the number 0 shows a check mark, and switching then stores
        // false.
        std::optional<Json> stored;
        bool checkedBefore;
        bool storedAfter;
    };
    const Case cases[] = {
        {"absent: on by default", std::nullopt, true, false},
        {"true", true, true, false},
        {"false", false, false, true},
        {"text", "nein", true, false},
        {"a number", 0, true, false},
    };
    for (const auto& c : cases) {
        // Removes what the round before stored; otherwise a case without a stored value would
        // start from that.
        settings.values.erase("Notify");
        if (c.stored) settings.values["Notify"] = *c.stored;
        EXPECT_EQ(row(MenuCommand::ToggleNotify).checked, c.checkedBefore) << c.name;
        statusItem.userChooses(row(MenuCommand::ToggleNotify).title);
        EXPECT_EQ(settings.values["Notify"], c.storedAfter) << c.name;
        // Looks at the rows without opening the menu, so it fails if the switch stores the value
        // but leaves the tray's rows old.
        EXPECT_EQ(shownRow(MenuCommand::ToggleNotify).checked, c.storedAfter) << c.name;
    }
}

TEST_F(PreferencesTest, AskingWhereToSaveSwitches)
{
    struct Case {
        const char* name;
        // As with the notifications, text is not read as a boolean: "no" counts as the default,
        // asking, so the switch turns it off.
        std::optional<Json> stored;
        bool storedAfter;
    };
    const Case cases[] = {
        {"absent: asks by default", std::nullopt, false},
        {"true", true, false},
        {"false", false, true},
        {"text", "no", false},
    };
    for (const auto& c : cases) {
        settings.values.erase("DownloadAsk");
        if (c.stored) settings.values["DownloadAsk"] = *c.stored;
        // Goes past the menu, so no opening of it can refresh the row checked below.
        delegate->perform(MenuAction {MenuCommand::ToggleDownloadAsk, std::nullopt});
        EXPECT_EQ(settings.values["DownloadAsk"], c.storedAfter) << c.name;
        EXPECT_EQ(shownRow(MenuCommand::ToggleDownloadAsk).checked, c.storedAfter) << c.name;
    }
}

class DownloadFolderChoiceTest : public PreferencesTest {
protected:
    // Runs after the fixture's constructor, so the downloads folder changes under an application
    // that is already launched.
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("orvanta-prefs-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(folder);
        fs::create_directories(folder / "Downloads");
        fs::create_directories(folder / "Belege");
        environment.downloads = folder / "Downloads";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(DownloadFolderChoiceTest, TheChooserStartsInTheFolderAndSpeaksTheUsersLanguage)
{
    struct Case {
        std::vector<std::string> languages;
        const char* accept;
        const char* title;
    };
    const Case cases[] = {
        {{"de_DE"}, "Auswählen", "In diesen Ordner speichere ich Anhänge (und schlage ihn im Sichern-Dialog vor)."},
        {{"en_GB"}, "Choose", "I\u2019ll save attachments here (and suggest it in the save dialog)."},
    };
    for (const auto& c : cases) {
        environment.languages = c.languages;
        dialogs.folderRequests.clear();
        delegate->perform(MenuAction {MenuCommand::ChooseDownloadDir, std::nullopt});
        ASSERT_EQ(dialogs.folderRequests.size(), 1u);
        EXPECT_EQ(dialogs.folderRequests[0].folder, folder / "Downloads");
        EXPECT_EQ(dialogs.folderRequests[0].acceptLabel, c.accept);
        EXPECT_EQ(dialogs.folderRequests[0].title, c.title);
        // Ends the chooser as cancelled. Nothing is stored, so the next case starts in the
        // Downloads folder again.
        dialogs.pendingFolder(std::nullopt);
    }
}

TEST_F(DownloadFolderChoiceTest, AChosenFolderIsStoredAndACancelChangesNothing)
{
    // The row names the last part of the path, while the setting below holds the whole path.
    EXPECT_EQ(row(MenuCommand::ChooseDownloadDir).title, "Download-Ordner: Downloads \u2026");

    statusItem.userChooses("Download-Ordner: Downloads \u2026");
    // Plays the user's confirmation; the setting and the title change in this call.
    dialogs.pendingFolder(folder / "Belege");
    EXPECT_EQ(settings.values["DownloadDir"], (folder / "Belege").string());
    EXPECT_EQ(shownRow(MenuCommand::ChooseDownloadDir).title, "Download-Ordner: Belege \u2026");

    delegate->perform(MenuAction {MenuCommand::ChooseDownloadDir, std::nullopt});
    EXPECT_EQ(dialogs.folderRequests.back().folder, folder / "Belege") << "the next chooser starts there";
    dialogs.pendingFolder(std::nullopt);
    EXPECT_EQ(settings.values["DownloadDir"], (folder / "Belege").string());
}

TEST_F(PreferencesTest, OpenAtLoginSwitchesOrSaysWhyNot)
{
    struct Case {
        const char* name;
        bool enabledBefore;
        // What the fake login items report when switched: nullopt lets the change succeed, a text
        // refuses it.
        std::optional<std::string> failure;
        std::vector<std::string> languages;
        bool enabledAfter;
        // Title and message. The title follows the user's language; the message is the system's
        // own text, passed on as it is.
        std::vector<std::pair<std::string, std::string>> alerts;
    };
    const Case cases[] = {
        {"off: switched on", false, std::nullopt, {"de_DE"}, true, {}},
        {"on: switched off", true, std::nullopt, {"de_DE"}, false, {}},
        {"refused, German",
         false,
         "Permission denied",
         {"de_DE"},
         false,
         {{"Autostart ließ sich nicht ändern", "Permission denied"}}},
        {"refused, English",
         true,
         "Read-only file system",
         {"en_US"},
         true,
         {{"Couldn\u2019t change open at login", "Read-only file system"}}},
    };
    for (const auto& c : cases) {
        loginItems.enabled = c.enabledBefore;
        loginItems.failure = c.failure;
        environment.languages = c.languages;
        dialogs.alerts.clear();
        EXPECT_EQ(row(MenuCommand::ToggleLogin).checked, c.enabledBefore) << c.name;
        statusItem.userChooses(row(MenuCommand::ToggleLogin).title);
        EXPECT_EQ(loginItems.enabled, c.enabledAfter) << c.name;
        EXPECT_EQ(dialogs.alerts, c.alerts) << c.name;
        // After a refusal the check mark stays where it was, since enabledAfter equals
        // enabledBefore in those cases.
        EXPECT_EQ(shownRow(MenuCommand::ToggleLogin).checked, c.enabledAfter) << c.name;
    }
}

} // namespace
} // namespace orvanta
