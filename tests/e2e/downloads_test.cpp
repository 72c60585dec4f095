// Where downloaded files land and what the desktop is asked to do with them, with a recording
// default application and, where it matters, a file manager on the test bus.
#include "desktop_fixture.h"
#include "dialog_contents.h"
#include "needs_x11.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace e2e {
namespace {

std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A download folder of the user's own, with or without asking first.
template <bool asking> class DownloadFolderFixture : public DesktopFixture {
protected:
    void SetUp() override
    {
        fs::create_directories(folder);
        DesktopFixture::SetUp();
    }
    StartOptions startOptions() const override
    {
        // Traced loads tell when a page has come into the window rather than into a file.
        return {.settings = {{"DownloadAsk", asking}, {"DownloadDir", folder.string()}}, .traceLoads = true};
    }
    fs::path folder = this->profile.root() / "Ablage";
};

using DownloadsTest = DownloadFolderFixture<false>;

TEST_F(DownloadsTest, AnAttachmentLandsUnderAFreeNameAndIsShownSelected)
{
    fs::create_directories(folder);
    std::ofstream(folder / "Rechnung.pdf") << "alt";
    std::ofstream(folder / "Rechnung 2.pdf") << "alt";
    MockFileManager fileManager(profile.root() / "file-manager.log");

    ASSERT_TRUE(app.open("/ablage?click=rechnung"));
    const fs::path expected = folder / "Rechnung 3.pdf";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(expected) && fs::file_size(expected) > 10; })) << app.output();
    EXPECT_EQ(contentOf(folder / "Rechnung.pdf"), "alt") << "nothing was overwritten";
    EXPECT_TRUE(waitUntil([&] { return fileManager.wasAskedToShow("Ablage/Rechnung%203.pdf"); }))
        << "the file manager was asked to show the file: " << fileManager.calls();
    EXPECT_TRUE(handedOverAddresses().empty()) << "shown by the file manager, not opened";
}

TEST_F(DownloadsTest, TwoDownloadsOfOneFileStartedTogetherBothLandWholeUnderTwoNames)
{
    // The page starts two downloads of a report whose answers start together and take a good
    // half second to arrive.
    ASSERT_TRUE(app.open("/ablage?click=doppelt"));
    const auto whole = [](const fs::path& file) {
        const std::string content = contentOf(file);
        return content.size() > 256 * 1024 && content.ends_with("%%EOF\n");
    };
    const auto inFolder = [&] { return std::set<fs::path>(fs::directory_iterator(folder), {}); };
    EXPECT_TRUE(waitUntil([&] { return whole(folder / "Gutachten.pdf") && whole(folder / "Gutachten 2.pdf"); }))
        << testing::PrintToString(inFolder());
    EXPECT_EQ(standIn.requestsFor("/dokumente/Gutachten.pdf").size(), 2u);
    EXPECT_EQ(inFolder(), (std::set<fs::path> {folder / "Gutachten.pdf", folder / "Gutachten 2.pdf"}));
    EXPECT_FALSE(app.showsWindowTitled("Download fehlgeschlagen"));
}

TEST_F(DownloadsTest, FilesThePageSavesAndTypesTheWindowCannotShowAreDownloaded)
{
    struct Case {
        std::string open;
        std::string name;
        std::string content; // a part of what the file must hold
    };
    const Case cases[] = {
        {"/ablage?click=notiz", "Notiz.txt", "Notiz aus der Ablage"}, // a data address with a download attribute
        {"/ablage?click=liste", "Liste.csv", "Anna;Berlin"}, // a blob made by the page
        {"/ablage?click=seite", "Vorzimmer.html", "<!doctype html>"}, // a page of the service itself
        {"/ablage?frameClick=sichern", "Vorschau.html", "Vorschau eines Partners"}, // inside another host's frame
        {"/ablage?click=archiv", "Archiv.zip", "PK"}, // no disposition, a type not shown
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.open(c.open));
        const fs::path file = folder / c.name;
        EXPECT_TRUE(waitUntil([&] { return fs::exists(file) && contentOf(file).find(c.content) != std::string::npos; }))
            << c.open;
    }
    // No file manager on the bus: the folder is opened instead.
    EXPECT_TRUE(waitUntil([&] { return wasHandedOver(folder.string()); }))
        << testing::PrintToString(handedOverAddresses());

    // A PDF sent inline is shown in the window, not saved.
    ASSERT_TRUE(app.open("/ablage?click=handbuch"));
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor("/dokumente/Handbuch.pdf").empty(); }));
    // A document the window shows is committed to it; one it saves never is.
    ASSERT_TRUE(app.waitForLoadStep("Dokument da", "/dokumente/Handbuch.pdf")) << "the PDF is shown in the window";
    EXPECT_FALSE(fs::exists(folder / "Handbuch.pdf"));
}

TEST_F(DownloadsTest, ALinkThatSavesASignInAddressDownloadsItInsteadOfSigningIn)
{
    struct Case {
        std::string open;
        fs::path file;
    };
    const Case cases[] = {
        {"/ablage?click=anmeldung", folder / "Anmeldung.txt"},
        // Whatever its target: a link to a new window is a download too.
        {"/ablage?click=anmeldungneu", folder / "Anmeldung im neuen Fenster.txt"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.open(c.open));
        EXPECT_TRUE(waitUntil([&] { return fs::exists(c.file) && contentOf(c.file) == "Anmeldung mit Google\n"; }))
            << c.open << "\n"
            << app.output();
    }
    EXPECT_TRUE(standIn.requestsFor("/auth/app/handoff").empty()) << "no sign-in was started";
    for (const auto& address : handedOverAddresses()) {
        EXPECT_EQ(address.find("/auth/app/start"), std::string::npos) << "the browser was sent to sign in";
    }
}

TEST_F(DownloadsTest, ALongNameIsShortenedToLeaveTheEngineRoomForItsSuffix)
{
    // The engine writes a download under its name and ".wkdownload" until it is complete, so a
    // name of 245 bytes or more, which fits the file system by itself, failed with "File name
    // too long". Names keep their extension and leave that room.
    struct Case {
        char letter;
        size_t length;
    };
    const Case cases[] = {{'P', 244}, {'Q', 245}, {'R', 250}};
    for (const auto& c : cases) {
        const std::string name = std::string(c.length - 4, c.letter) + ".pdf";
        ASSERT_TRUE(app.open("/test/go?to=%2Fatt%2F" + name));
        const fs::path expected = folder / (std::string(240, c.letter) + ".pdf");
        EXPECT_TRUE(waitUntil([&] {
            return fs::exists(expected) && contentOf(expected).find(name) != std::string::npos;
        })) << c.length
            << " bytes; in the folder: "
            << testing::PrintToString(std::vector<fs::path>(fs::directory_iterator(folder), {}));
    }
    EXPECT_FALSE(app.showsWindowTitled("Download fehlgeschlagen"));
}

// The tests of DownloadsTest that type keys, on X11 and on a Wayland seat (label keys).
class DownloadsKeysTest : public DownloadsTest { };

TEST_F(DownloadsKeysTest, ABrokenDownloadIsReportedAndLeavesNoFile)
{
    ORVANTA_NEEDS_KEYS("dismisses the alert with a key");
    ASSERT_TRUE(app.open("/test/go?to=%2Fdokumente%2FAbbruch.zip"));
    const auto alert = app.waitForWindowTitled("Download fehlgeschlagen");
    EXPECT_TRUE(alert) << "no alert; in the folder: "
                       << testing::PrintToString(std::vector<fs::path>(fs::directory_iterator(folder), {}));
    EXPECT_FALSE(fs::exists(folder / "Abbruch.zip")) << "the partial file is removed";
    if (alert) {
        focusWindow(*alert);
        pressKey("Return");
        EXPECT_TRUE(waitUntil([&] { return !app.windowTitled("Download fehlgeschlagen"); })) << "dismissed";
    }
}

class AskingDownloadsTest : public DownloadFolderFixture<true> {
protected:
    static constexpr const char* saveDialog = "Wohin soll die Datei?";
    // The setting as the application wrote it.
    std::string storedDownloadDir() const
    {
        const auto stored = nlohmann::json::parse(contentOf(profile.settingsFile()), nullptr, false);
        return stored.is_object() ? stored.value("DownloadDir", "") : "";
    }
};

// The tests of AskingDownloadsTest that type keys, on X11 and on a Wayland seat (label keys).
class AskingDownloadsKeysTest : public AskingDownloadsTest { };

TEST_F(AskingDownloadsKeysTest, TheFileGoesWhereTheSaveDialogSaysAndItsFolderIsRemembered)
{
    ORVANTA_NEEDS_KEYS("takes the file's name in the save dialog with a key");
    const fs::path other = profile.root() / "Belege";
    fs::create_directories(other);
    ASSERT_TRUE(app.open("/ablage?click=notiz"));
    const auto dialog = app.waitForWindowTitled(saveDialog);
    ASSERT_TRUE(dialog) << "no save dialog";
    focusWindow(*dialog);
    // The whole path in one step: typed key by key, it races with the chooser's completion.
    const std::string path = (other / "Notiz vom Tag.txt").string();
    ASSERT_TRUE(waitUntil([&] { return fillDialogField(app.pid(), saveDialog, path); })) << "no name field";
    ASSERT_TRUE(waitUntil([&] { return dialogFieldHolds(app.pid(), saveDialog, path); })) << "the name was not taken";
    pressKey("Return");
    EXPECT_TRUE(waitUntil([&] { return fs::exists(other / "Notiz vom Tag.txt"); })) << app.output();
    EXPECT_TRUE(waitUntil([&] { return storedDownloadDir() == other.string(); })) << contentOf(profile.settingsFile());
    EXPECT_FALSE(fs::exists(folder / "Notiz.txt"));
}

TEST_F(AskingDownloadsKeysTest, ACancelledSaveDialogEndsTheDownloadSilently)
{
    ORVANTA_NEEDS_KEYS("cancels the save dialog with a key");
    ASSERT_TRUE(app.open("/ablage?click=liste"));
    const auto dialog = app.waitForWindowTitled(saveDialog);
    ASSERT_TRUE(dialog) << "no save dialog";
    focusWindow(*dialog);
    pressKey("Escape");
    EXPECT_TRUE(waitUntil([&] { return !app.windowTitled(saveDialog); }));
    // A silent end has no event of its own: an alert is given the time to show, and must not.
    nothingWithin(1s, [&] { return app.windowTitled("Download fehlgeschlagen").has_value(); });
    EXPECT_FALSE(app.windowTitled("Download fehlgeschlagen")) << "no alert after a cancel";
    EXPECT_FALSE(fs::exists(folder / "Liste.csv"));
    EXPECT_TRUE(handedOverAddresses().empty());
}

// The tests of AskingDownloadsTest that need X11 by nature (label x11).
class AskingDownloadsOnX11Test : public AskingDownloadsTest { };

TEST_F(AskingDownloadsOnX11Test, FilesAskedForInANewWindowGoToDownloadsWithoutAskingAndOpen)
{
    ORVANTA_NEEDS_X11("clicks the page's link through xdotool");
    struct Case {
        std::string open;
        std::string name;
    };
    const Case cases[] = {
        {"/test/new-window?to=%2Fakten%2F2025%2Fatt%2FAngebot.pdf", "Angebot.pdf"}, // an attachment deep in a path
        {"/test/new-window?to=%2Fdownloadbereich%2FPreisliste.csv", "Preisliste.csv"}, // under the download prefix
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.openAndClick(c.open)); // the page's link opens a new window
        const fs::path expected = profile.root() / "Downloads" / c.name;
        EXPECT_TRUE(waitUntil([&] { return fs::exists(expected) && fs::file_size(expected) > 10; })) << c.open;
        EXPECT_TRUE(waitUntil([&] { return wasHandedOver(expected.string()); })) << c.name << " opened";
        EXPECT_FALSE(app.windowTitled(saveDialog)) << "no dialog";
    }
    EXPECT_EQ(app.countWindowsTitled("Orvanta"), 1) << "no second window";
}

} // namespace
} // namespace e2e
