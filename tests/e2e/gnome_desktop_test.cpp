// The application, run from the build tree, on GNOME (tests/e2e/gnome-desktop-run): the shell's
// top bar draws its tray item through the AppIndicator extension and opens its menu, the shell's
// notification service shows its notifications as banners and in the message list, and the
// shell's window manager closes and focuses its window. Each step's screen is saved under
// build/gnome-desktop/<test>/, and the checks read what the screen shows.
#include "hot_key_services.h"
#include "other_window.h"
#include "real_desktop.h"
#include "running_app_fixture.h"
#include "tray_menu.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace e2e {
namespace {

// Closes the application's window as a user does: a click into it, then Alt+F4, pressed again
// while the window stays: the shell's window manager may take the press before it has handled the
// click that focused the window, and then lets it go by.
bool closeWithAltF4(RunningApp& app)
{
    const Geometry window = app.frame();
    clickAt(window.x + window.width / 2, window.y + window.height - 20);
    for (int press = 0; press < 3; ++press) {
        pressKey("alt+F4");
        if (waitUntil([&] { return !app.windowShown(); }, 2s)) return true;
    }
    return false;
}

// The desktop that tests/e2e/gnome-desktop-run starts, and what its bus monitor heard.
class GnomeDesktop {
public:
    static std::optional<fs::path> runFolder()
    {
        const char* run = std::getenv("ORVANTA_GNOME_DESKTOP");
        if (run == nullptr || *run == '\0') return std::nullopt;
        return fs::path(run);
    }
    explicit GnomeDesktop(fs::path run)
        : run_(std::move(run))
    {
    }

    // Every call to org.freedesktop.Notifications' Notify, one text each (the monitor's lines of
    // the call and its arguments), in order. GNOME's notification service, which owns the name,
    // hands each on to the shell by the shell's unique name: those are not counted again.
    std::vector<std::string> notifyCalls() const
    {
        return callsOf("destination=org.freedesktop.Notifications serial=", "member=Notify");
    }
    // Every notification handed to GNOME's application notification service.
    std::vector<std::string> applicationServiceCalls() const
    {
        return callsOf("destination=org.gtk.Notifications serial=", "member=AddNotification");
    }

    // The shell's top bar: the rows of the screen's top that are as dark as the bar.
    static Geometry topBar(const Image& screen)
    {
        int height = 0;
        while (height < screen.height / 4) {
            const Rgb c = screen.pixel(screen.width / 4, height);
            if (c.red + c.green + c.blue > 3 * 40) break;
            ++height;
        }
        return {0, 0, screen.width, height};
    }

private:
    // The monitor's calls to `destination` of `member`, each from its first line to the next call.
    std::vector<std::string> callsOf(const std::string& destination, const std::string& member) const
    {
        std::ifstream in(run_ / "notification-calls.txt");
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> calls;
        for (size_t at = all.find("method call "); at != std::string::npos;) {
            const size_t next = all.find("method call ", at + 1);
            const std::string call = all.substr(at, next == std::string::npos ? std::string::npos : next - at);
            const std::string head = call.substr(0, call.find('\n'));
            if (head.find(destination) != std::string::npos && head.find(member) != std::string::npos) {
                calls.push_back(call);
            }
            at = next;
        }
        return calls;
    }

    fs::path run_;
};

// How many pixels of `area` are of the application icon's green, which nothing else of the shell's
// or of the desktop's background has.
int iconGreenPixels(const Image& image, const Geometry& area)
{
    int green = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, image.height); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, image.width); ++x) {
            const Rgb c = image.pixel(x, y);
            if (c.green > 40 && c.green > c.red + 30 && c.green > c.blue + 8) ++green;
        }
    }
    return green;
}

class GnomeDesktopTest : public DesktopSuiteTest {
protected:
    void SetUp() override
    {
        const auto run = GnomeDesktop::runFolder();
        if (!run) GTEST_SKIP() << "runs on the desktop that tests/e2e/gnome-desktop-run starts";
        desktop.emplace(*run);
    }

    // The notification call that the `count`th one was, once it was made.
    std::optional<std::string> waitForNotify(size_t count)
    {
        std::optional<std::string> call;
        waitUntil([&] {
            const auto calls = desktop->notifyCalls();
            if (calls.size() >= count) call = calls[count - 1];
            return call.has_value();
        });
        return call;
    }
    // What appeared on the screen below the top bar since `before`, once two screenshots in a row
    // show it the same, so that a drawing still on its way is not taken for it.
    std::optional<Geometry> settledChange(const Image& before, const Geometry& area, const std::string& step)
    {
        std::optional<Geometry> changed;
        waitUntil([&] {
            const auto now = screen.take(step);
            const auto found = now ? changedArea(before, *now, area) : std::nullopt;
            const bool settled = found && found == changed && found->width > 40 && found->height > 20;
            changed = found;
            return settled;
        });
        return changed;
    }

    std::optional<GnomeDesktop> desktop;
    Screenshots screen {"gnome-desktop"};
};

// Run from the build tree, without an installed desktop entry, the application's notifications go
// to the notification server, which shows them as banners whose click opens the case, also with the
// window closed through the window manager (Alt+F4); the window comes back with the focus.
TEST_F(GnomeDesktopTest, ABannerClickedOpensItsCaseAlsoWithTheWindowClosed)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    OtherApplicationWindow other("Andere Anwendung");
    struct Case {
        int id;
        const char* subject;
        bool windowClosed;
    };
    size_t posted = desktop->notifyCalls().size();
    for (const Case& c : {Case {5001, "Erster Vorgang", false}, Case {5002, "Zweiter Vorgang", true}}) {
        SCOPED_TRACE(c.subject);
        if (c.windowClosed) {
            ASSERT_TRUE(closeWithAltF4(app)) << "the window manager's close did nothing";
            screen.take("window-closed");
            EXPECT_TRUE(nothingWithin(1s, [&] { return !app.running(); }))
                << "closing the window ended the application";
        } else {
            // Another window in front, so that the notification comes as a banner.
            activate(other.id());
            ASSERT_TRUE(waitUntil([&] { return activeWindow() == other.id(); })) << "the other window has no focus";
            ASSERT_TRUE(waitForPolls(2));
        }
        const auto before = screen.take("before-the-banner");
        ASSERT_TRUE(before);
        const Geometry bar = GnomeDesktop::topBar(*before);
        ASSERT_TRUE(addCase(c.id, c.subject));
        const auto call = waitForNotify(++posted);
        ASSERT_TRUE(call) << "no notification reached the notification server";
        EXPECT_NE(call->find("string \"Orvanta\""), std::string::npos) << *call;
        EXPECT_NE(call->find("app.orvanta.Desktop.svg"), std::string::npos) << "not the application's icon: " << *call;
        EXPECT_TRUE(desktop->applicationServiceCalls().empty()) << "handed to the service that turns it away";

        const Geometry below {before->width / 4, bar.height, before->width / 2, 300};
        const auto banner = settledChange(*before, below, "banner");
        ASSERT_TRUE(banner) << "GNOME shows no banner";
        const auto shown = readPng(screen.last());
        ASSERT_TRUE(shown);
        EXPECT_GT(iconGreenPixels(*shown, *banner), 100) << "the banner shows no application icon";
        const std::string text = readText(screen.last(), *banner);
        EXPECT_NE(text.find("Neu GmbH"), std::string::npos) << "the banner reads: " << text;

        const size_t earlier = app.openingsLogged();
        clickAt(centreX(*banner), centreY(*banner));
        const auto opening = app.waitForOpening(earlier);
        ASSERT_TRUE(opening) << "the click opened nothing";
        EXPECT_EQ(opening->text(), "geladen, Vorgang offen");
        EXPECT_FALSE(standIn.requestsFor("/arbeitsplatz?v=" + std::to_string(c.id) + "&von=mitteilung").empty());
        EXPECT_TRUE(waitUntil([&] { return app.windowShown() && activeWindow() == app.window(); }))
            << "the case's window is not in front with the focus";
        screen.take("case-opened");
    }
}

// With the window in front, a new case comes without a banner, but waits in the message list,
// where a click opens it.
TEST_F(GnomeDesktopTest, WithTheWindowInFrontTheCaseWaitsInTheMessageListWhoseClickOpensIt)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    activate(app.window());
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == app.window(); })) << "the window manager did not focus it";
    ASSERT_TRUE(waitForPolls(2));
    const auto before = screen.take("window-in-front");
    ASSERT_TRUE(before);
    const Geometry bar = GnomeDesktop::topBar(*before);
    const size_t posted = desktop->notifyCalls().size();
    ASSERT_TRUE(addCase(5101, "Stiller Vorgang"));
    const auto call = waitForNotify(posted + 1);
    ASSERT_TRUE(call) << "no notification reached the notification server";
    EXPECT_NE(call->find("\"urgency\"\n         variant             byte 0"), std::string::npos) << *call;
    const Geometry below {before->width / 4, bar.height, before->width / 2, 300};
    EXPECT_TRUE(nothingWithin(2s, [&] {
        const auto now = screen.take("no-banner");
        return now && changedArea(*before, *now, below).has_value();
    })) << "a banner over the window the user looks at";

    // The message list opens from the clock in the middle of the top bar.
    clickAt(before->width / 2, bar.height / 2);
    std::optional<WordSeen> row;
    ASSERT_TRUE(waitUntil([&] {
        screen.take("message-list");
        const Geometry list {before->width / 4, bar.height, before->width / 2, 600};
        return (row = findWord(readWords(screen.last(), list), "Stiller")).has_value();
    })) << "the case is not in the message list";
    const size_t earlier = app.openingsLogged();
    clickAt(centreX(row->place), centreY(row->place));
    const auto opening = app.waitForOpening(earlier);
    ASSERT_TRUE(opening) << "the click opened nothing";
    EXPECT_EQ(opening->text(), "geladen, Vorgang offen");
    EXPECT_FALSE(standIn.requestsFor("/arbeitsplatz?v=5101&von=mitteilung").empty());
    screen.take("case-opened");
}

// The top bar draws the item's own icons, empty and full; a click on a row of the menu it opens
// reaches the application, and its quit row ends it.
TEST_F(GnomeDesktopTest, TheTopBarDrawsTheItemsIconsAndItsMenuRowsReachTheApplication)
{
    const auto bare = screen.take("top-bar-without-the-item");
    ASSERT_TRUE(bare);
    const Geometry bar = GnomeDesktop::topBar(*bare);
    ASSERT_GT(bar.height, 10) << "no top bar";
    // The right half of the bar, without the clock in its middle.
    const Geometry tray {bare->width * 2 / 3, 0, bare->width / 3, bar.height};

    const auto drawnItem = [&](const char* icon, const char* step) -> std::optional<Geometry> {
        if (!waitUntil([&] { return trayItemProperty("IconName") == icon; })) return std::nullopt;
        std::optional<Geometry> item;
        int ink = -1;
        waitUntil([&] {
            const auto now = screen.take(step);
            const auto changed = now ? changedArea(*bare, *now, tray) : std::nullopt;
            const int before = std::exchange(ink, changed ? lightPixels(*now, *changed) : -1);
            const bool settled = changed && changed == item && ink == before && changed->width > 4;
            item = changed;
            return settled;
        });
        return item;
    };

    ASSERT_TRUE(app.start()) << "no window or no first page";
    const auto empty = drawnItem(emptyIcon, "empty-icon");
    ASSERT_TRUE(empty) << "the top bar drew no item";
    const auto emptyShot = readPng(screen.last());
    ASSERT_TRUE(emptyShot);

    ASSERT_TRUE(app.signIn());
    app.terminate();
    ASSERT_TRUE(app.start()) << "no window or no first page";
    const auto full = drawnItem(fullIcon, "full-icon");
    ASSERT_TRUE(full) << "the top bar drew no item";
    const auto fullShot = readPng(screen.last());
    ASSERT_TRUE(fullShot);
    // The shell draws symbolic icons light on its dark bar: the full tray has the two lines of a
    // letter in it, the empty one none.
    const Geometry icon {std::min(empty->x, full->x), std::min(empty->y, full->y), std::max(empty->width, full->width),
                         std::max(empty->height, full->height)};
    const int emptyInk = lightPixels(*emptyShot, icon);
    const int fullInk = lightPixels(*fullShot, icon);
    EXPECT_GT(emptyInk, 0) << "nothing drawn at " << icon;
    EXPECT_GT(fullInk, emptyInk + 4) << "the full icon is not drawn: " << fullInk << " light pixels against "
                                     << emptyInk << " at " << icon;

    // The window closed, nothing but the menu changes on the screen when it opens; and the page's
    // own link "Kontakte" is not taken for the menu's row.
    ASSERT_TRUE(closeWithAltF4(app)) << "the window manager's close did nothing";

    // The menu opens under the item; its row "Kontakte" is found on the screen and clicked.
    const auto openMenu = [&](const char* step) -> std::optional<Geometry> {
        const auto closed = screen.take(std::string(step) + "-closed");
        if (!closed) return std::nullopt;
        clickAt(centreX(*full), centreY(*full));
        const Geometry below {bare->width / 2, bar.height, bare->width / 2, 700};
        return settledChange(*closed, below, step);
    };
    const auto menu = openMenu("menu-open");
    ASSERT_TRUE(menu) << "no menu opened";
    const auto contacts = findWord(readWords(screen.last(), *menu), "Kontakte");
    ASSERT_TRUE(contacts) << "no row Kontakte among: " << readText(screen.last(), *menu);
    const size_t records = standIn.recordCount();
    clickAt(centreX(contacts->place), centreY(contacts->place));
    EXPECT_TRUE(standIn.waitForNote("loaded", "/kontakte", records)) << "the row did not reach the application";
    screen.take("contacts-opened");

    // Quit, the menu's last row, ends the application.
    const auto again = openMenu("menu-open-again");
    ASSERT_TRUE(again) << "no menu opened";
    const auto quit = findWord(readWords(screen.last(), *again), "beenden");
    ASSERT_TRUE(quit) << "no row Orvanta beenden among: " << readText(screen.last(), *again);
    clickAt(centreX(quit->place), centreY(quit->place));
    EXPECT_TRUE(waitUntil([&] { return !app.running(); })) << "the quit row did not end the application";
    screen.take("quit");
}

// The global hot key, pressed with the window closed, brings it back with the instruction prompt.
TEST_F(GnomeDesktopTest, TheHotKeyBringsTheClosedWindowBackWithThePrompt)
{
    ASSERT_TRUE(app.start()) << "no window or no first page";
    ASSERT_TRUE(closeWithAltF4(app)) << "the window manager's close did nothing";
    screen.take("window-closed");
    const size_t records = standIn.recordCount();
    pressKey("ctrl+alt+space");
    EXPECT_TRUE(waitUntil([&] { return app.windowShown(); })) << "the window did not come back";
    EXPECT_TRUE(standIn.waitForNote("prompt", std::nullopt, records).has_value()) << "no prompt";
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == app.window(); })) << "the window came back without the focus";
    screen.take("prompt");
}

// GNOME before its global shortcuts portal (GNOME 48) runs its users' custom keybindings: its
// settings daemon's media keys service asks the shell for the combination and runs the entry's
// command for each press. The application is told to keep its hot key there on X11 too, and the
// service and the application share a key file of the profile's for the desktop's settings.
class GnomeCustomKeybindingTest : public GnomeDesktopTest {
protected:
    StartOptions withCustomKeybindings() const
    {
        StartOptions options;
        options.environment = {{"GSETTINGS_BACKEND", "keyfile"}, {"ORVANTA_CUSTOM_KEYBINDINGS", "1"}};
        return options;
    }
    bool listed() const { return settings.lists(PrivateDesktopSettings::ours); }
    // Presses the hot key with the window closed: whether the window comes back with the prompt.
    bool pressBringsThePrompt(const std::string& step)
    {
        if (!closeWithAltF4(app)) return false;
        const size_t records = standIn.recordCount();
        pressKey("ctrl+alt+space");
        const bool back = waitUntil([&] { return app.windowShown(); }) &&
            standIn.waitForNote("prompt", std::nullopt, records).has_value();
        screen.take(step);
        return back;
    }
    void TearDown() override
    {
        if (mediaKeysService) mediaKeysService->terminate();
        GnomeDesktopTest::TearDown();
    }

    PrivateDesktopSettings settings {profile.environment()};
    std::optional<Process> mediaKeysService;
};

TEST_F(GnomeCustomKeybindingTest, TheDesktopRunsTheEntryForThePressUntilTheApplicationQuitsAlsoAfterAKill)
{
    mediaKeysService.emplace(std::vector<std::string> {"/usr/libexec/gsd-media-keys"}, settings.environment(),
                             profile.root() / "gsd-media-keys.log");
    ASSERT_TRUE(app.start(withCustomKeybindings())) << "no window or no first page";
    ASSERT_TRUE(waitUntil([&] { return listed(); })) << settings.list();
    // The service takes the new entry from the settings it watches and then asks the shell for
    // its combination: a first press may come before that.
    bool back = false;
    for (int attempt = 0; attempt < 3 && !back; ++attempt) back = pressBringsThePrompt("prompt");
    EXPECT_TRUE(back) << "the press did not bring the window with the prompt; the service said:\n"
                      << mediaKeysService->output();
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == app.window(); })) << "the window came back without the focus";

    // A killed run leaves its entry; the next start takes it as its own, and a press brings the
    // window of the new run.
    ::kill(app.pid(), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !app.running(); }));
    app.terminate();
    EXPECT_TRUE(listed()) << "a killed run cannot take its entry out";
    ASSERT_TRUE(app.start(withCustomKeybindings())) << "no window or no first page after the kill";
    EXPECT_TRUE(pressBringsThePrompt("prompt-after-the-kill"));
    const std::string entries = settings.list();
    EXPECT_EQ(entries.find(PrivateDesktopSettings::ours), entries.rfind(PrivateDesktopSettings::ours))
        << "our entry once: " << entries;

    EXPECT_EQ(app.terminate(), 0);
    EXPECT_FALSE(listed()) << "the quit takes the entry out";
}

} // namespace
} // namespace e2e
