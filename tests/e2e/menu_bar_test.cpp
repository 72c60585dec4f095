// The main menu bar in the real application: its menus as a screen reader reads them, and its
// keys pressed as a user presses them, against the stand-in.
#include "accessibility.h"
#include "needs_x11.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

constexpr const char* keysPage = "/test/keys";

// What the desktop's clipboard holds as text, as another application pastes it.
std::string clipboardText(const fs::path& scratch)
{
    const fs::path out = scratch / "clipboard.txt";
    fs::remove(out);
    Process paste({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, {}, out);
    paste.wait(10s);
    std::ostringstream text;
    text << std::ifstream(out).rdbuf();
    return text.str();
}

class MenuBarTest : public RunningAppTest {
protected:
    // The keys page shown with the keyboard focus in it, after a click that selected its sentence.
    void showKeysPage()
    {
        const size_t records = standIn.recordCount();
        ASSERT_TRUE(app.open(keysPage, "Tasten"));
        ASSERT_TRUE(standIn.waitForNote("loaded", keysPage, records));
        ASSERT_TRUE(app.waitForLoadingOverlayGone()) << "the overlay stayed";
        ASSERT_TRUE(standIn.waitForNote("width", std::nullopt, records)) << "the page never reported its width";
        focusWindow(app.window());
        const Geometry content = app.content();
        app.clickInWindow(content.x + content.width / 2, content.y + content.height / 2);
        ASSERT_TRUE(standIn.waitForNote("clicked", keysPage, records));
    }
    // Waits for the page to report a key among the records from the `first`th on.
    bool pageSawKey(const std::string& combo, size_t first)
    {
        return standIn.waitForNote("key", combo, first, 5s).has_value();
    }
    double lastWidth()
    {
        const auto widths = standIn.notes("width");
        return widths.empty() ? 0 : widths.back().value("value", 0.0);
    }
};

TEST_F(MenuBarTest, TheMenusAreTitledInTheSessionsLanguage)
{
    struct Case {
        const char* language;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"de_DE", {"Orvanta", "Bearbeiten", "Gehe zu", "Darstellung", "Fenster"}},
        {"en_US", {"Orvanta", "Edit", "Go", "View", "Window"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.start({.environment = {{"LANGUAGE", c.language}}, .waitForFirstLoad = false}))
            << "no window appeared";
        std::vector<std::string> titles;
        EXPECT_TRUE(waitUntil([&] { return (titles = app.menuBarTitles()) == c.titles; }, 10s))
            << c.language << ": " << ::testing::PrintToString(titles);
        EXPECT_EQ(app.terminate(), 0);
    }
}

// The model greys "Andere ausblenden", which has no meaning on a Linux desktop; the bar shows it
// in its place, greyed, beside entries that can be chosen.
TEST_F(MenuBarTest, TheEntryTheModelGreysIsGreyedInItsPlace)
{
    ASSERT_TRUE(app.start({.environment = {{"LANGUAGE", "de_DE"}}, .waitForFirstLoad = false})) << "no window appeared";
    const auto entry = [&](const std::string& name) -> std::optional<AccessibleNode> {
        for (const auto& node : accessibleTree(app.pid(), 12)) {
            if (node.role == "menu item" && node.name == name) return node;
        }
        return std::nullopt;
    };
    std::optional<AccessibleNode> greyed;
    ASSERT_TRUE(waitUntil([&] { return (greyed = entry("Andere ausblenden")).has_value(); }, 10s))
        << "the entry is not in the menu bar";
    EXPECT_FALSE(greyed->sensitive);
    for (const char* name : {"Orvanta ausblenden", "Alle einblenden", "Orvanta beenden"}) {
        const auto shown = entry(name);
        ASSERT_TRUE(shown) << name;
        EXPECT_TRUE(shown->sensitive) << name;
    }
    EXPECT_EQ(app.terminate(), 0);
}

// The tests of MenuBarTest that need X11 by nature (label x11).
class MenuBarOnX11Test : public MenuBarTest { };

TEST_F(MenuBarOnX11Test, KeysTheMenuDoesNotNameReachThePageAndControlCCopiesItsSelection)
{
    ORVANTA_NEEDS_X11("presses the keys through xdotool and reads the copied text with xclip");
    ASSERT_TRUE(app.start()) << "no window or no first page";
    ASSERT_NO_FATAL_FAILURE(showKeysPage());
    const Geometry content = app.content();
    EXPECT_GT(content.y, 0) << "the menu bar is in the window";

    // Keys the menu bar does not name go on to the page, the page's own find and address keys
    // among them, and F10, which GTK would otherwise keep to open the menu bar.
    size_t first = standIn.recordCount();
    for (const auto& [key, seen] : std::vector<std::pair<std::string, std::string>> {
             {"ctrl+f", "ctrl+f"}, {"ctrl+l", "ctrl+l"}, {"ctrl+e", "ctrl+e"}, {"alt+x", "alt+x"}, {"F10", "f10"}}) {
        pressKey(key);
        EXPECT_TRUE(pageSawKey(seen, first)) << key << " did not reach the page";
    }

    // Control-C copies the page's selection: the sentence a click selected.
    pressKey("ctrl+c");
    std::string copied;
    EXPECT_TRUE(
        waitUntil([&] { return (copied = clipboardText(profile.root())) == "Orvanta kopiert diesen Satz."; }, 5s))
        << "the clipboard holds: " << copied;
}

// The tests of MenuBarTest that type keys, on X11 and on a Wayland seat (label keys).
class MenuBarKeysTest : public MenuBarTest { };

// The zoom and go keys, also on a Wayland seat: there the compositor has given the new window the
// focus.
TEST_F(MenuBarKeysTest, TheZoomAndGoKeysReachTheirActions)
{
    ORVANTA_NEEDS_KEYS("presses the menu's keys");
    ASSERT_TRUE(app.start()) << "no window or no first page";
    const size_t records = standIn.recordCount();
    ASSERT_TRUE(app.open(keysPage, "Tasten"));
    ASSERT_TRUE(standIn.waitForNote("loaded", keysPage, records));
    ASSERT_TRUE(standIn.waitForNote("width", std::nullopt, records)) << "the page never reported its width";
    if (onX11()) focusWindow(app.window());
    const double width = lastWidth();

    // Control-Plus zooms the page: its layout grows, so fewer CSS pixels fit its width.
    size_t first = standIn.recordCount();
    pressKey("ctrl+plus");
    ASSERT_TRUE(standIn.waitForNote("width", std::nullopt, first, 5s)) << "the page's width did not change";
    EXPECT_EQ(lastWidth(), std::round(width / 1.1));
    // The key is the menu's: the page never sees it.
    for (const auto& key : standIn.notes("key"))
        EXPECT_EQ(key.value("detail", "").find("ctrl+shift"), std::string::npos);
    first = standIn.recordCount();
    pressKey("ctrl+0");
    ASSERT_TRUE(standIn.waitForNote("width", std::nullopt, first, 5s));
    EXPECT_EQ(lastWidth(), width);

    // Control-2 opens the inbox.
    pressKey("ctrl+2");
    EXPECT_TRUE(waitUntil([&] { return !standIn.requestsFor("/inbox").empty(); }, 10s)) << "the inbox was not opened";
    EXPECT_TRUE(app.waitForOpening("geladen, Seite fertig"));
}

TEST_F(MenuBarKeysTest, ControlWHidesTheWindowAndControlQQuits)
{
    ORVANTA_NEEDS_KEYS("presses the window's keys");
    ASSERT_TRUE(app.start()) << "no window or no first page";
    if (onX11()) focusWindow(app.window());
    pressKey("ctrl+w");
    EXPECT_TRUE(waitUntil([&] { return !app.windowShown(); }, 10s)) << "the window stayed";
    EXPECT_TRUE(nothingWithin(1s, [&] { return !app.running(); })) << "closing the window ended the application";

    // Back on screen as another start brings it, the window takes the quit key.
    Process second = app.startAnother();
    ASSERT_EQ(second.wait(15s), 0);
    ASSERT_TRUE(waitUntil([&] { return app.windowShown(); }));
    if (onX11()) focusWindow(app.window());
    pressKey("ctrl+q");
    ASSERT_TRUE(waitUntil([&] { return !app.running(); }, 10s)) << "the application did not quit";
    EXPECT_EQ(app.terminate(), 0) << "it ended as a quit ends it";
}

} // namespace
} // namespace e2e
