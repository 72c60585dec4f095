// The waiting cases on the desktop: the badge poll with the window's own session, a notification
// for each new case whose click opens it, the launcher's count and the tray item's menu, as the
// desktop's services see them on the session bus.
#include "dialog_contents.h"
#include "needs_x11.h"
#include "running_app_fixture.h"
#include "tray_menu.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <regex>

namespace e2e {
namespace {

// The desktop's notification service (python3-dbusmock's template), recording every call.
class MockNotificationDaemon {
public:
    explicit MockNotificationDaemon(const fs::path& logFile)
        : process_({"/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon"}, {}, logFile)
    {
        // Asked before it owns its name, the bus would start the desktop's own notification
        // server (dunst's service file names it) in its place: the name is waited for first.
        EXPECT_TRUE(waitUntil([&] {
            return busCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           {"org.freedesktop.DBus.NameHasOwner", "org.freedesktop.Notifications"}) == "(true,)\n" &&
                (calls().find("a(tsav)") != std::string::npos || calls().rfind("([", 0) == 0);
        })) << "the notification service did not come up";
    }
    ~MockNotificationDaemon() { process_.terminate(); }

    std::string calls() const { return call({"org.freedesktop.DBus.Mock.GetCalls"}); }
    // The Notify calls, one text each, in order.
    std::vector<std::string> notifications() const
    {
        std::vector<std::string> found;
        const std::string all = calls();
        for (size_t at = all.find("'Notify'"); at != std::string::npos; at = all.find("'Notify'", at + 1)) {
            const size_t next = all.find("'Notify'", at + 1);
            found.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next - at));
        }
        return found;
    }
    // What the service says when the user clicks the notification with this id.
    void click(int id) const
    {
        call({"org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.Notifications", "ActionInvoked", "us",
              "[<uint32 " + std::to_string(id) + ">, <'default'>]"});
    }

private:
    std::string call(const std::vector<std::string>& method) const
    {
        return busCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications", method);
    }
    Process process_;
};

// Every launcher entry update on the session bus, as a dock hears them.
class LauncherEntryWatch {
public:
    explicit LauncherEntryWatch(const fs::path& logFile)
        : log_(logFile)
        , process_(
              {"/usr/bin/dbus-monitor", "--session", "type='signal',interface='com.canonical.Unity.LauncherEntry'"}, {},
              logFile)
    {
    }
    ~LauncherEntryWatch() { process_.terminate(); }

    struct Update {
        std::string entry;
        std::int64_t count = 0;
        bool visible = false;
    };
    std::vector<Update> updates()
    {
        std::vector<Update> out;
        std::ifstream in(log_);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        static const std::regex update(
            R"re(member=Update\s+string "([^"]*)"\s+array \[\s+dict entry\(\s+string "count"\s+variant\s+int64 (-?\d+)\s+\)\s+dict entry\(\s+string "count-visible"\s+variant\s+boolean (true|false))re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), update); it != std::sregex_iterator(); ++it) {
            out.push_back({(*it)[1], std::stoll((*it)[2]), (*it)[3] == "true"});
        }
        return out;
    }

private:
    fs::path log_;
    Process process_;
};

class WaitingCasesTest : public RunningAppTest {
protected:
    // The tray menu as a tray host reads and clicks it.
    std::vector<MenuRowSeen> menuRows() { return tray.rows(); }
    std::optional<MenuRowSeen> menuRow(const std::string& label) { return tray.row(label); }
    bool waitForMenuRow(const std::string& label) { return tray.waitForRow(label); }
    std::optional<int> toggleState(const std::string& label, bool aboutToShow = true)
    {
        return tray.toggleState(label, aboutToShow);
    }
    void clickMenuRow(int id) { tray.click(id); }

    // Another application, with a window of its own to take the focus.
    Process otherApplication()
    {
        return Process({(buildDir() / "bench" / "reference-webview").string(), "about:blank"}, profile.environment(),
                       profile.root() / "other-application.log");
    }
    std::optional<unsigned long> otherApplicationWindow(const Process& other)
    {
        std::optional<unsigned long> window;
        // The window on the screen: only that one takes the focus, and a slow start shows it late.
        waitUntil([&] {
            return (window = app.x11().findWindow(other.pid(), "reference-webview", /*viewable=*/true)).has_value();
        });
        return window;
    }

    // Waits for the launcher entry update that follows the `earlier` ones.
    std::optional<LauncherEntryWatch::Update> waitForLauncherUpdate(size_t earlier)
    {
        if (!waitUntil([&] { return launcher.updates().size() > earlier; })) return std::nullopt;
        return launcher.updates()[earlier];
    }

    // How many cases wait on the stand-in for a signed-in user.
    std::int64_t waitingCount()
    {
        httplib::Client browser("127.0.0.1", standIn.port());
        const auto signedIn = browser.Get("/test/sign-in");
        const std::string cookie = signedIn ? signedIn->get_header_value("Set-Cookie") : "";
        const auto badge =
            browser.Get("/api/app/badge", httplib::Headers {{"Cookie", cookie.substr(0, cookie.find(';'))}});
        return badge && badge->status == 200 ? nlohmann::json::parse(badge->body)["open"].get<std::int64_t>() : -1;
    }
    bool addCase(const nlohmann::json& item) { return standIn.addCase(item); }

    // Starts the application, signs the window in and starts it again, so that the first poll
    // goes with the window's session; returns the launcher's update of that poll.
    std::optional<LauncherEntryWatch::Update> startSignedIn()
    {
        if (!app.start()) return std::nullopt;
        if (!app.signIn()) return std::nullopt;
        return restart();
    }
    // Starts the application again; its start polls. Returns the launcher's update of that poll.
    std::optional<LauncherEntryWatch::Update> restart()
    {
        if (app.running()) app.terminate();
        const size_t earlier = launcher.updates().size();
        if (!app.start()) return std::nullopt;
        return waitForLauncherUpdate(earlier);
    }

    TrayMenu tray;
    MockNotificationDaemon notifications {profile.root() / "notification-daemon.log"};
    LauncherEntryWatch launcher {profile.root() / "launcher-entry.log"};
};

TEST_F(WaitingCasesTest, ANewCaseIsNotifiedOnceAndItsClickOpensTheCaseAlsoWithTheWindowClosed)
{
    const std::int64_t waiting = waitingCount();
    ASSERT_GT(waiting, 0);
    const auto primed = startSignedIn();
    ASSERT_TRUE(primed) << "no poll after signing in";
    EXPECT_EQ(primed->entry, "application://app.orvanta.Desktop.desktop");
    EXPECT_TRUE(primed->visible);
    EXPECT_GE(primed->count, waiting);
    // The launcher's update comes after the poll's notifications; the first answer only learns
    // what already waits.
    nothingWithin(1s, [&] { return !notifications.notifications().empty(); });
    EXPECT_TRUE(notifications.notifications().empty()) << notifications.calls();

    ASSERT_TRUE(addCase(
        {{"id", 2001}, {"lane", "decide"}, {"from", "Neu GmbH"}, {"subject", "Neuer Vorgang"}, {"summary", ""}}));
    const auto announced = restart();
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->count, primed->count + 1);
    ASSERT_TRUE(waitUntil([&] { return !notifications.notifications().empty(); })) << notifications.calls();
    nothingWithin(1s, [&] { return notifications.notifications().size() > 1; });
    ASSERT_EQ(notifications.notifications().size(), 1u) << notifications.calls();
    const std::string notify = notifications.notifications().front();
    EXPECT_NE(notify.find("<'Neu GmbH'>"), std::string::npos) << notify;
    EXPECT_NE(notify.find("<'Neuer Vorgang\\nBraucht deine Entscheidung'>"), std::string::npos) << notify;
    EXPECT_NE(notify.find("app.orvanta.Desktop"), std::string::npos) << notify;
    EXPECT_NE(notify.find("'default'"), std::string::npos) << "a click is the default action: " << notify;
    // Run from the build tree, the application gives its icon by the build tree's file.
    EXPECT_NE(notify.find("/icons/app.orvanta.Desktop.svg'"), std::string::npos) << notify;

    size_t earlier = app.openingsLogged();
    notifications.click(1);
    auto opening = app.waitForOpening(earlier);
    ASSERT_TRUE(opening) << "the click opened nothing";
    EXPECT_EQ(opening->text(), "geladen, Vorgang offen");
    EXPECT_FALSE(standIn.requestsFor("/arbeitsplatz?v=2001&von=mitteilung").empty());

    // Again with the window closed: the click reaches the application all the same.
    ASSERT_TRUE(
        addCase({{"id", 2002}, {"lane", "reply"}, {"from", ""}, {"subject", "Zweiter Vorgang"}, {"summary", "Kurz"}}));
    ASSERT_TRUE(restart());
    ASSERT_TRUE(waitUntil([&] { return notifications.notifications().size() == 2; })) << notifications.calls();
    EXPECT_NE(notifications.notifications().back().find("<'Orvanta'>"), std::string::npos);
    app.closeWindow();
    ASSERT_TRUE(waitUntil([&] { return !app.windowShown(); })) << "the window did not close";
    earlier = app.openingsLogged();
    notifications.click(2);
    opening = app.waitForOpening(earlier);
    ASSERT_TRUE(opening) << "the click opened nothing";
    EXPECT_EQ(opening->text(), "geladen, Vorgang offen");
    EXPECT_FALSE(standIn.requestsFor("/arbeitsplatz?v=2002&von=mitteilung").empty());
    EXPECT_TRUE(app.windowShown()) << "the case opened in a window that stayed closed";
}

TEST_F(WaitingCasesTest, TheTrayMenuShowsTheCountOpensItsRowsAndTellsASignedOutUser)
{
    const auto polled = startSignedIn();
    ASSERT_TRUE(polled);
    const std::string headline =
        polled->count == 1 ? "1 Vorgang wartet" : std::to_string(polled->count) + " Vorgänge warten";
    ASSERT_TRUE(waitForMenuRow(headline)) << "no headline " << headline;
    std::vector<std::string> labels;
    for (const auto& row : menuRows()) labels.push_back(row.label);
    for (const char* expected : {"Orvanta öffnen", "Kontakte", "Orvanta beenden"}) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    }
    // The recent cases stand indented under the headline, by em spaces.
    ASSERT_GT(labels.size(), 2u);
    EXPECT_EQ(labels[1].rfind("\u2003\u2003", 0), 0u) << labels[1];

    const auto contacts = menuRow("Kontakte");
    ASSERT_TRUE(contacts);
    const size_t records = standIn.recordCount();
    clickMenuRow(contacts->id);
    EXPECT_TRUE(standIn.waitForNote("loaded", "/kontakte", records)) << "the contacts did not open in the window";

    // Signed out, the next poll is refused and the menu says so.
    ASSERT_TRUE(app.open("/abmelden"));
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor("/abmelden").empty(); }));
    const auto refused = restart();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->visible);
    EXPECT_TRUE(menuRow("Nicht angemeldet").has_value());
    EXPECT_FALSE(menuRow(headline).has_value());
}

TEST_F(WaitingCasesTest, ABadgeAnswerThatNeverEndsIsCutOffAndTheNextPollCountsAgain)
{
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.signIn());
    app.terminate();
    httplib::Client knobs("127.0.0.1", standIn.port());
    ASSERT_EQ(knobs.Post("/__badge?mode=endless", "", "text/plain")->status, 204);
    const size_t first = standIn.recordCount();
    ASSERT_TRUE(app.start({.environment = {{"ORVANTA_BADGE_INTERVAL_MS", "1000"}}}));

    // The stand-in would stream for a minute; the application leaves long before.
    const auto stream = standIn.waitForNote("badge-stream", {}, first, 30s);
    ASSERT_TRUE(stream);
    EXPECT_EQ((*stream)["detail"], "dropped") << stream->dump();
    EXPECT_LT((*stream)["value"].get<double>(), 64.0 * 1024 * 1024) << stream->dump();

    ASSERT_EQ(knobs.Post("/__badge?mode=ok", "", "text/plain")->status, 204);
    const std::int64_t waiting = waitingCount();
    ASSERT_GT(waiting, 0);
    EXPECT_TRUE(waitUntil([&] {
        const auto updates = launcher.updates();
        return std::any_of(updates.begin(), updates.end(),
                           [&](const auto& update) { return update.visible && update.count == waiting; });
    })) << "a good answer after the endless one did not reach the launcher";
    EXPECT_TRUE(app.running());
}

// Quit in the tray menu ends the application as the menu bar's quit does: the delegate asks the
// desktop to, and it ends with the status of a quit.
TEST_F(WaitingCasesTest, QuitInTheTrayMenuEndsTheApplication)
{
    ASSERT_TRUE(app.start()) << app.output();
    ASSERT_TRUE(waitForMenuRow("Orvanta beenden"));
    const auto quit = menuRow("Orvanta beenden");
    ASSERT_TRUE(quit);
    EXPECT_TRUE(app.running());
    clickMenuRow(quit->id);
    ASSERT_TRUE(waitUntil([&] { return !app.running(); }, 10s)) << "the application did not quit";
    EXPECT_EQ(app.terminate(), 0) << "it ended as a quit ends it";
}

// On a Wayland desktop that prevents focus stealing (GNOME, KDE), a window comes forward for a tray
// row only when it is presented with the activation token the host handed the item first.
TEST_F(WaitingCasesTest, ATrayRowPresentsTheWindowWithTheHostsActivationToken)
{
    // The toolkit's Wayland requests in its output; an X11 run has none.
    ASSERT_TRUE(app.start({.environment = {{"WAYLAND_DEBUG", "client"}}})) << app.output();
    ASSERT_TRUE(waitForMenuRow("Orvanta öffnen"));
    app.closeWindow();
    ASSERT_TRUE(waitUntil([&] { return !app.windowShown(); }));

    const std::string token = "orvanta-test-token-1";
    EXPECT_EQ(busCall("app.orvanta.Desktop", TrayMenu::itemPath,
                      {"org.kde.StatusNotifierItem.ProvideXdgActivationToken", "'" + token + "'"}),
              "()\n")
        << "the item does not take the host's token";
    clickMenuRow(menuRow("Orvanta öffnen")->id);
    ASSERT_TRUE(waitUntil([&] { return app.windowShown(); })) << "the row did not bring the window back";
    if (!app.onWayland()) return;
    if (app.output().find("\"xdg_activation_v1\"") == std::string::npos) {
        GTEST_SKIP() << "this compositor offers no activation, so no token can be used";
    }
    EXPECT_TRUE(waitUntil([&] {
        return app.output().find("xdg_activation_v1@") != std::string::npos &&
            app.output().find(".activate(\"" + token + "\"") != std::string::npos;
    })) << "the window was not presented with the host's token";
}

// A tray host finds the item's icons through the folder the item names, whether it searches
// that folder before its own data folders or gives the item an icon theme made of that folder
// alone; the data folders here know nothing of the icons, as on a desktop without them installed.
TEST_F(WaitingCasesTest, TheTrayIconsResolveInTheFolderTheItemNames)
{
    ASSERT_TRUE(app.start());
    std::string folder;
    ASSERT_TRUE(waitUntil([&] { return !(folder = trayItemProperty("IconThemePath")).empty(); }))
        << "the item names no icon folder";
    const std::vector<std::string> names {trayItemProperty("IconName"), "orvanta-tray-symbolic",
                                          "orvanta-tray-full-symbolic"};
    for (const bool alone : {false, true}) {
        const auto files = lookUpIcons(names, folder, "/usr/share", alone);
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(files[i].rfind(folder + "/", 0), 0u)
                << names[i] << (alone ? " in the item's folder alone" : "") << " resolved to '" << files[i] << "'";
        }
    }
}

// The tests of WaitingCasesTest that need X11 by nature (label x11).
class WaitingCasesOnX11Test : public WaitingCasesTest { };

// A case that arrives while the user looks at the workspace is still posted, but quietly: the
// desktop lists a notification of low urgency without popping it up.
TEST_F(WaitingCasesOnX11Test, ANotificationComesQuietlyWhileTheWindowIsInFront)
{
    ORVANTA_NEEDS_X11("hands the keyboard focus to another client's window and back through xdotool");
    ASSERT_TRUE(startSignedIn());
    app.terminate();
    // A poll every half second, so that each case is announced while the focus is where it was put.
    ASSERT_TRUE(app.start({.environment = {{"ORVANTA_BADGE_INTERVAL_MS", "500"}}}));
    Process other = otherApplication();
    const auto otherWindow = otherApplicationWindow(other);
    ASSERT_TRUE(otherWindow) << other.output();

    const auto urgencyOfNotification = [&](size_t index) -> std::optional<std::string> {
        std::optional<std::string> urgency;
        waitUntil([&] {
            const auto posted = notifications.notifications();
            if (posted.size() <= index) return false;
            std::smatch found;
            if (std::regex_search(posted[index], found, std::regex(R"('urgency': <byte (0x[0-9a-f]+)>)"))) {
                urgency = found[1];
            }
            return true;
        });
        return urgency;
    };

    // The application learns of a focus change from the display server in its own time; two more
    // polls after the change, it has long seen it.
    const auto afterTwoPolls = [&] {
        const size_t before = standIn.requestsFor("/api/app/badge").size();
        return waitUntil([&] { return standIn.requestsFor("/api/app/badge").size() >= before + 2; });
    };

    focusWindow(*otherWindow);
    ASSERT_TRUE(afterTwoPolls());
    ASSERT_TRUE(addCase(
        {{"id", 3001}, {"lane", "decide"}, {"from", "Hinten"}, {"subject", "Im Hintergrund"}, {"summary", ""}}));
    EXPECT_EQ(urgencyOfNotification(0), "0x01") << notifications.calls();

    focusWindow(app.window());
    ASSERT_TRUE(afterTwoPolls());
    ASSERT_TRUE(
        addCase({{"id", 3002}, {"lane", "decide"}, {"from", "Vorne"}, {"subject", "Im Vordergrund"}, {"summary", ""}}));
    EXPECT_EQ(urgencyOfNotification(1), "0x00") << notifications.calls();
    other.terminate();
}

// Open at login is the desktop's autostart entry: the tray's check row writes it, shows its mark
// and removes it again.
TEST_F(WaitingCasesTest, OpenAtLoginWritesAndRemovesTheAutostartEntryAndTheMenuFollows)
{
    ASSERT_TRUE(app.start());
    const fs::path entry = profile.root() / "config" / "autostart" / "app.orvanta.Desktop.desktop";
    const std::string row = "Beim Anmelden starten";
    ASSERT_TRUE(waitForMenuRow(row));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(toggleState(row), 0);

    clickMenuRow(menuRow(row)->id);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(entry); })) << "no autostart entry";
    std::ifstream in(entry);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[Desktop Entry]"), std::string::npos) << text;
    EXPECT_NE(text.find("X-GNOME-Autostart-enabled=true"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec="), std::string::npos) << text;
    EXPECT_TRUE(waitUntil([&] { return toggleState(row) == 1; })) << "the mark does not show";

    clickMenuRow(menuRow(row)->id);
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(entry); })) << "the entry stayed";
    EXPECT_TRUE(waitUntil([&] { return toggleState(row) == 0; })) << "the mark stayed";
}

// The tests of WaitingCasesTest that type keys, on X11 and on a Wayland seat (label keys).
class WaitingCasesKeysTest : public WaitingCasesTest { };

// The tray's download folder row opens the desktop's folder chooser on the current folder; the
// folder chosen becomes the downloads' folder and the row's name, a cancelled chooser changes
// nothing.
TEST_F(WaitingCasesKeysTest, TheDownloadFolderRowChoosesTheFolderAndCancellingKeepsIt)
{
    ORVANTA_NEEDS_KEYS("takes the folder in the chooser with keys");
    const fs::path first = profile.root() / "Ablage";
    const fs::path second = profile.root() / "Belege";
    fs::create_directories(first);
    fs::create_directories(second);
    ASSERT_TRUE(app.start({.settings = {{"DownloadDir", first.string()}}}));
    const std::string chooserTitle = "In diesen Ordner speichere ich Anhänge (und schlage ihn im Sichern-Dialog vor).";
    const auto storedFolder = [&] {
        std::ifstream in(profile.settingsFile());
        return nlohmann::json::parse(in, nullptr, false).value("DownloadDir", std::string());
    };
    const auto openChooser = [&](const std::string& row) -> std::optional<unsigned long> {
        if (!waitForMenuRow(row)) return std::nullopt;
        clickMenuRow(menuRow(row)->id);
        auto chooser = app.waitForWindowTitled(chooserTitle);
        if (chooser) focusWindow(*chooser);
        return chooser;
    };

    auto chooser = openChooser("Download-Ordner: Ablage \u2026");
    ASSERT_TRUE(chooser) << "no folder chooser";
    // The location field takes a typed path; the accept button takes the folder it names.
    pressKey("ctrl+l");
    const std::string typed = second.string() + "/";
    ASSERT_TRUE(waitUntil([&] { return fillDialogField(app.pid(), chooserTitle, typed); })) << "no location field";
    ASSERT_TRUE(waitUntil([&] { return dialogFieldHolds(app.pid(), chooserTitle, typed); }))
        << "the location was not taken";
    pressKey("Return");
    ASSERT_TRUE(waitUntil([&] { return !app.windowTitled(chooserTitle); })) << app.screenshot("folder-chooser.png");
    EXPECT_TRUE(waitUntil([&] { return storedFolder() == second.string(); })) << storedFolder();
    EXPECT_TRUE(waitForMenuRow("Download-Ordner: Belege \u2026"));

    chooser = openChooser("Download-Ordner: Belege \u2026");
    ASSERT_TRUE(chooser) << "no folder chooser";
    pressKey("Escape");
    ASSERT_TRUE(waitUntil([&] { return !app.windowTitled(chooserTitle); }));
    EXPECT_EQ(storedFolder(), second.string());
    EXPECT_TRUE(menuRow("Download-Ordner: Belege \u2026").has_value());
}

// A click on the tray's row reaches the application over the bus, with no input event of its own
// behind it: the chooser is mapped with the time of that click all the same, so that a window
// manager that keeps new windows from taking the focus brings it to the front.
TEST_F(WaitingCasesOnX11Test, TheFolderChooserFromTheTrayCarriesTheTimeOfTheClick)
{
    ORVANTA_NEEDS_X11("reads the chooser's user time through Xlib");
    const fs::path folder = profile.root() / "Ablage";
    fs::create_directories(folder);
    ASSERT_TRUE(app.start({.settings = {{"DownloadDir", folder.string()}}}));
    const std::string chooserTitle = "In diesen Ordner speichere ich Anhänge (und schlage ihn im Sichern-Dialog vor).";
    const std::string row = "Download-Ordner: Ablage \u2026";
    ASSERT_TRUE(waitForMenuRow(row));
    const unsigned long clicked = app.x11().serverTime();
    clickMenuRow(menuRow(row)->id);
    const auto chooser = app.waitForWindowTitled(chooserTitle);
    ASSERT_TRUE(chooser) << "no folder chooser";
    // The window is found by its title as soon as it exists, which is before the time is claimed
    // and the window mapped; a window manager reads the time when the window is mapped.
    std::optional<unsigned long> stamped;
    EXPECT_TRUE(waitUntil([&] {
        stamped = app.x11().userTime(*chooser);
        return stamped && *stamped >= clicked;
    })) << "the chooser claims "
        << (stamped ? "an older action than the click" : "no user time");
    focusWindow(*chooser);
    pressKey("Escape");
    EXPECT_TRUE(waitUntil([&] { return !app.windowTitled(chooserTitle); }));
}

// The menu is built again when the tray host is about to show it, so what changed outside the
// application shows too: here another program enabled the autostart entry.
TEST_F(WaitingCasesTest, TheMenuAboutToShowShowsWhatChangedOutsideTheApplication)
{
    ASSERT_TRUE(app.start());
    const fs::path entry = profile.root() / "config" / "autostart" / "app.orvanta.Desktop.desktop";
    const std::string row = "Beim Anmelden starten";
    ASSERT_TRUE(waitForMenuRow(row));
    ASSERT_EQ(toggleState(row), 0);

    fs::create_directories(entry.parent_path());
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Orvanta\nExec=orvanta\n";
    // Nothing tells the application of the file, so the menu as it stands still has no mark...
    EXPECT_EQ(toggleState(row, false), 0);
    // ...until the host says it is about to show the menu.
    EXPECT_EQ(toggleState(row), 1);
}

// The poll goes with the service's own cookies only: the window's store also holds a cookie of
// another host (the stand-in under its other name, where the window was once pointed), which the
// badge request to the service never carries.
TEST_F(WaitingCasesTest, ThePollCarriesNoCookieOfAnotherHost)
{
    const std::string otherBase = "http://localhost:" + std::to_string(standIn.port());
    ASSERT_TRUE(app.start({.settings = {{"BaseURL", otherBase}}}));
    size_t records = standIn.recordCount();
    ASSERT_TRUE(app.open("/test/cookie?name=fremd"));
    ASSERT_TRUE(standIn.waitForNote("loaded", "/vorzimmer", records));
    app.terminate();

    ASSERT_TRUE(app.start({.settings = {{"BaseURL", standIn.base()}}}));
    records = standIn.recordCount();
    ASSERT_TRUE(app.open("/test/cookie?name=eigen"));
    ASSERT_TRUE(standIn.waitForNote("loaded", "/vorzimmer", records));
    app.terminate();

    // The polls of one start against `base`, with the cookie names each carried.
    const auto pollsOfAStartAt = [&](const std::string& base) {
        const size_t before = standIn.recordCount();
        std::vector<nlohmann::json> polls;
        if (!app.start({.settings = {{"BaseURL", base}}})) return polls;
        waitUntil([&] {
            polls.clear();
            const auto all = standIn.records();
            for (size_t i = before; i < all.size(); ++i) {
                if (all[i].value("target", "") == "/api/app/badge") polls.push_back(all[i]);
            }
            return !polls.empty();
        });
        app.terminate();
        return polls;
    };
    const auto own = pollsOfAStartAt(standIn.base());
    ASSERT_FALSE(own.empty()) << "no poll";
    for (const auto& poll : own) {
        EXPECT_EQ(poll["host"], "127.0.0.1:" + std::to_string(standIn.port()));
        EXPECT_EQ(poll["cookieNames"], nlohmann::json::array({"eigen"})) << poll.dump();
    }
    // The other host's cookie is in the store all the same: a poll of that host carries it.
    const auto other = pollsOfAStartAt(otherBase);
    ASSERT_FALSE(other.empty()) << "no poll";
    EXPECT_EQ(other.front()["cookieNames"], nlohmann::json::array({"fremd"})) << other.front().dump();
}

// Coming back from another application polls at once; the focus coming back from one of the
// application's own dialogs does not.
TEST_F(WaitingCasesOnX11Test, ReturningFromAnotherApplicationPollsButClosingADialogDoesNot)
{
    ORVANTA_NEEDS_X11("hands the keyboard focus to another client's window and back through xdotool");
    // Downloads go straight to the folder, so that a broken one shows its alert.
    const fs::path folder = profile.root() / "Ablage";
    fs::create_directories(folder);
    ASSERT_TRUE(app.start({.settings = {{"DownloadAsk", false}, {"DownloadDir", folder.string()}}}));
    const auto polls = [&] { return standIn.requestsFor("/api/app/badge").size(); };
    ASSERT_TRUE(waitUntil([&] { return polls() >= 1; })) << "no poll at start";

    Process other = otherApplication();
    const auto otherWindow = otherApplicationWindow(other);
    ASSERT_TRUE(otherWindow) << other.output();
    focusWindow(*otherWindow);
    // The start's own poll and activation have settled before the count is taken.
    nothingWithin(1s, [] { return false; });
    size_t before = polls();
    focusWindow(app.window());
    EXPECT_TRUE(waitUntil([&] { return polls() > before; }, 5s)) << "no poll on coming back";

    // An alert of the application's own takes the focus and gives it back. The return's one poll
    // has reached the stand-in, so the count starts after everything the return sent.
    before = polls();
    ASSERT_TRUE(app.open("/test/go?to=%2Fdokumente%2FAbbruch.zip"));
    const auto alert = app.waitForWindowTitled("Download fehlgeschlagen");
    ASSERT_TRUE(alert);
    focusWindow(*alert);
    pressKey("Return");
    ASSERT_TRUE(waitUntil([&] { return !app.windowTitled("Download fehlgeschlagen"); }));
    focusWindow(app.window());
    EXPECT_TRUE(nothingWithin(2s, [&] { return polls() > before; })) << "the dialog's focus counted as a return";
    other.terminate();
}

} // namespace
} // namespace e2e
