// The application on a desktop of real services (tests/e2e/real-desktop-run): dunst shows its
// notifications as bubbles the pointer clicks, xfce4-panel's systray draws its tray item and
// opens its menu, and xfwm4 closes and focuses its window. Each step's screen is saved under
// build/real-desktop/<test>/, and the checks read what the screen shows.
#include "other_window.h"
#include "real_desktop.h"
#include "running_app_fixture.h"
#include "tray_menu.h"

#include <gtest/gtest.h>

#include <utility>

namespace e2e {
namespace {

class RealDesktopTest : public DesktopSuiteTest {
protected:
    void SetUp() override
    {
        const auto run = RealDesktop::runFolder();
        if (!run) GTEST_SKIP() << "runs on the desktop that tests/e2e/real-desktop-run starts";
        desktop.emplace(*run);
        // What an earlier test left on the screen.
        desktop->closeBubbles();
        ASSERT_TRUE(waitUntil([&] { return !desktop->bubbles(); })) << "dunst's bubbles stayed";
    }

    // Waits for dunst's `count`th notification and for its bubble, and returns the bubble's place.
    std::optional<Geometry> waitForBubble(size_t count)
    {
        std::optional<Geometry> bubble;
        waitUntil([&] { return desktop->notifications().size() >= count && (bubble = desktop->bubbles()); });
        return bubble;
    }

    std::optional<RealDesktop> desktop;
    Screenshots screen;
};

// A click on the bubble opens the case, also with the window closed through the window manager;
// the window comes back with the focus.
TEST_F(RealDesktopTest, ABubbleClickedOpensItsCaseAlsoWithTheWindowClosedThroughTheWindowManager)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    struct Case {
        int id;
        const char* subject;
        const char* word;
        bool windowClosed;
    };
    for (const Case& c :
         {Case {4001, "Erster Vorgang", "Erster", false}, Case {4002, "Zweiter Vorgang", "Zweiter", true}}) {
        SCOPED_TRACE(c.subject);
        if (c.windowClosed) {
            activate(app.window());
            pressKey("alt+F4");
            ASSERT_TRUE(waitUntil([&] { return !app.windowShown(); })) << "the window manager's close did nothing";
            screen.take("window-closed");
            EXPECT_TRUE(nothingWithin(1s, [&] { return !app.running(); }))
                << "closing the window ended the application";
        }
        const size_t posted = desktop->notifications().size();
        ASSERT_TRUE(addCase(c.id, c.subject));
        const auto bubble = waitForBubble(posted + 1);
        ASSERT_TRUE(bubble) << "dunst shows no bubble";
        screen.take("bubble");
        // From the build tree, without an installed desktop entry, the application names itself.
        EXPECT_EQ(desktop->notifications().back().application, "Orvanta");
        const std::string text = readText(screen.last(), *bubble);
        EXPECT_NE(text.find("Neu GmbH"), std::string::npos) << "the bubble reads: " << text;
        EXPECT_NE(text.find(c.word), std::string::npos) << "the bubble reads: " << text;

        const size_t earlier = app.openingsLogged();
        clickAt(centreX(*bubble), centreY(*bubble));
        const auto opening = app.waitForOpening(earlier);
        ASSERT_TRUE(opening) << "the click opened nothing";
        EXPECT_EQ(opening->text(), "geladen, Vorgang offen");
        EXPECT_FALSE(standIn.requestsFor("/arbeitsplatz?v=" + std::to_string(c.id) + "&von=mitteilung").empty());
        EXPECT_TRUE(waitUntil([&] { return !desktop->bubbles(); })) << "the bubble stayed after its click";
        EXPECT_TRUE(waitUntil([&] { return app.windowShown() && activeWindow() == app.window(); }))
            << "the case's window is not in front with the focus";
        screen.take("case-opened");
    }
}

// A case that arrives while the window is in front is posted with low urgency, which dunst shows
// without pressing it on the user; with another window in front, with normal urgency.
TEST_F(RealDesktopTest, TheNotificationIsOfLowUrgencyWhileTheWindowIsInFront)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    OtherApplicationWindow other("Andere Anwendung");
    struct Case {
        int id;
        bool appInFront;
        const char* urgency;
    };
    for (const Case& c : {Case {4101, false, "NORMAL"}, Case {4102, true, "LOW"}}) {
        SCOPED_TRACE(c.urgency);
        const unsigned long front = c.appInFront ? app.window() : other.id();
        activate(front);
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == front; })) << "the window manager did not focus it";
        // The application learns of the focus from the display server in its own time; two
        // polls after the change it has long seen it.
        ASSERT_TRUE(waitForPolls(2));
        const size_t posted = desktop->notifications().size();
        ASSERT_TRUE(addCase(c.id, "Vorgang " + std::to_string(c.id)));
        ASSERT_TRUE(waitForBubble(posted + 1)) << "dunst shows no bubble";
        screen.take(c.appInFront ? "window-in-front" : "other-window-in-front");
        EXPECT_EQ(desktop->notifications().back().urgency, c.urgency);
        desktop->closeBubbles();
    }
}

// The panel draws the item's own icons, empty and full, and a click on a row of the menu it opens
// reaches the application.
TEST_F(RealDesktopTest, ThePanelDrawsTheItemsIconsAndItsMenuRowsReachTheApplication)
{
    const auto panel = desktop->panel();
    ASSERT_TRUE(panel) << "no panel on the screen";
    const auto bare = screen.take("panel-without-the-item");
    ASSERT_TRUE(bare);

    // The item as the panel draws it once its icon is `icon`: the part of the panel that changed,
    // once two screenshots in a row show the same drawing there, so that a redraw still on its
    // way is not taken for it.
    const auto drawnItem = [&](const char* icon, const char* step) -> std::optional<Geometry> {
        if (!waitUntil([&] { return trayItemProperty("IconName") == icon; })) return std::nullopt;
        std::optional<Geometry> item;
        int ink = -1;
        waitUntil([&] {
            const auto now = screen.take(step);
            const auto changed = now ? changedArea(*bare, *now, *panel) : std::nullopt;
            const int before = std::exchange(ink, changed ? darkPixels(*now, *changed) : -1);
            const bool settled = changed && changed == item && ink == before && changed->width > 4;
            item = changed;
            return settled;
        });
        return item;
    };

    // Signed out, the first poll leaves the tray empty.
    ASSERT_TRUE(app.start()) << "no window or no first page";
    const auto empty = drawnItem(emptyIcon, "empty-icon");
    ASSERT_TRUE(empty) << "the panel drew no item";
    const auto emptyShot = readPng(screen.last());
    ASSERT_TRUE(emptyShot);
    EXPECT_LE(empty->height, panel->height) << *empty;

    ASSERT_TRUE(app.signIn());
    app.terminate();
    ASSERT_TRUE(app.start()) << "no window or no first page";
    const auto full = drawnItem(fullIcon, "full-icon");
    ASSERT_TRUE(full) << "the panel drew no item";
    const auto fullShot = readPng(screen.last());
    ASSERT_TRUE(fullShot);
    // The full tray has the two lines of a letter in it, the empty one none: a placeholder drawn
    // for a name the panel cannot find would look the same for both.
    const Geometry icon {std::min(empty->x, full->x), std::min(empty->y, full->y), std::max(empty->width, full->width),
                         std::max(empty->height, full->height)};
    const int emptyInk = darkPixels(*emptyShot, icon);
    const int fullInk = darkPixels(*fullShot, icon);
    EXPECT_GT(emptyInk, 0) << "nothing dark drawn at " << icon;
    EXPECT_GT(fullInk, emptyInk + 4) << "the full icon is not drawn: " << fullInk << " dark pixels against " << emptyInk
                                     << " at " << icon;

    // The menu opens under the item; its row "Kontakte" is found on the screen and clicked.
    clickAt(centreX(*full), centreY(*full));
    std::optional<Geometry> menu;
    ASSERT_TRUE(waitUntil([&] {
        const auto now = screen.take("menu-open");
        const Geometry below {0, panel->y + panel->height, panel->width, 600};
        return now && (menu = changedArea(*fullShot, *now, below)) && menu->height > 40;
    })) << "no menu opened";
    const auto words = readWords(screen.last(), *menu);
    const auto contacts = findWord(words, "Kontakte");
    ASSERT_TRUE(contacts) << "no row Kontakte among: " << readText(screen.last(), *menu);
    const size_t records = standIn.recordCount();
    clickAt(centreX(contacts->place), centreY(contacts->place));
    EXPECT_TRUE(standIn.waitForNote("loaded", "/kontakte", records)) << "the row did not reach the application";
    screen.take("contacts-opened");
}

} // namespace
} // namespace e2e
