/*
 * Drives the main window through whole downloads against fakes for the dialogs, the launcher, the
 * settings and the web engine, with real files in a temporary folder. A download first asks the
 * window for a destination and gets its answer through a callback, at once or after a save dialog;
 * later it is reported as finished or failed, and the window then reveals or opens the file, shows
 * an alert, or stays silent. Some tests call the window directly, while others go through the fake
 * engine, where choosing a name and creating the file are separate steps.
 */
#include "fakes/core_fixture.h"
#include "window/main_window.h"

#include <fstream>
#include <iterator>

#include <unistd.h>

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// Gives each test a window whose configured folder is "Ablage", while the environment's own
// download folder is "Downloads". The two differ so that a file's path shows which of them was
// used.
class DownloadsTest : public testing::CoreFixture {
public:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders. Whatever an earlier run left under the same id is removed before the folders
        // are made.
        root = fs::temp_directory_path() / ("orvanta-downloads-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Downloads");
        fs::create_directories(root / "Ablage");
        environment.downloads = root / "Downloads";
        settings.values["BaseURL"] = "https://w.example";
        settings.values["DownloadDir"] = (root / "Ablage").string();
        controller = MainWindow::create(ports());
    }
    void TearDown() override { fs::remove_all(root); }

    void touch(const fs::path& file) { std::ofstream(file) << "x"; }
    static std::string contentOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Asks for a destination and returns the answer.
    std::pair<std::optional<fs::path>, bool> destination(DownloadId id, const std::string& name)
    {
        // These starting values are also what the caller gets if no answer arrives during the
        // call. The callback writes to this local by reference, so the helper suits only downloads
        // that are answered at once, without a dialog.
        std::pair<std::optional<fs::path>, bool> got {std::nullopt, false};
        controller->downloadNeedsDestination(id, name, [&](std::optional<fs::path> file, bool replace) {
            got = {file, replace};
        });
        return got;
    }

    fs::path root;
    std::shared_ptr<MainWindow> controller;
};

TEST_F(DownloadsTest, WithoutAskingFilesGoToTheDownloadFolderUnderAFreeNameAndAreRevealed)
{
    // The window already exists at this point, so the setting has to be looked up when a download
    // asks, not once at creation.
    settings.values["DownloadAsk"] = false;
    touch(root / "Ablage" / "Rechnung.pdf");
    touch(root / "Ablage" / "Rechnung 2.pdf");
    // "Rechnung.pdf" and "Rechnung 2.pdf" are both taken, so the counting, which starts at 2 and
    // goes before the extension, ends at "Rechnung 3.pdf".
    const auto [file, replace] = destination(1, "Rechnung.pdf");
    EXPECT_EQ(file, root / "Ablage" / "Rechnung 3.pdf");
    EXPECT_FALSE(replace);
    EXPECT_TRUE(dialogs.saveRequests.empty());

    controller->downloadFinished(1, {});
    EXPECT_EQ(launcher.revealed, (std::vector<fs::path> {root / "Ablage" / "Rechnung 3.pdf"}));
    controller->downloadFinished(1, {}); // a second report for the same download shows nothing
    EXPECT_EQ(launcher.revealed.size(), 1u);

    EXPECT_EQ(destination(2, "../../etc/cron.d/x").first, root / "Ablage" / "x") << "the name cannot leave the folder";
    // An empty name would leave only the folder itself as the path, so a fixed name takes its
    // place.
    EXPECT_EQ(destination(3, "").first, root / "Ablage" / "Download");
}

TEST_F(DownloadsTest, AttachmentsFromANewWindowGoToDownloadsAndOpenWhenDone)
{
    settings.values["DownloadAsk"] = true;
    controller->newWindowRequested("https://w.example/akte/att/rechnung.pdf");
    const DownloadId id = 1001;
    const auto [file, replace] = destination(id, "rechnung.pdf");
    // An attachment goes to the environment's folder and not to the configured "Ablage". It is
    // also opened when done, where an ordinary download is revealed.
    EXPECT_EQ(file, root / "Downloads" / "rechnung.pdf");
    EXPECT_TRUE(dialogs.saveRequests.empty()) << "no dialog, even with asking on";
    controller->downloadFinished(id, {});
    EXPECT_EQ(launcher.openedFiles, (std::vector<fs::path> {root / "Downloads" / "rechnung.pdf"}));
    EXPECT_TRUE(launcher.revealed.empty());
}

TEST_F(DownloadsTest, TheSaveDialogChoosesTheFileAndRemembersItsFolder)
{
    const auto asked = [&](DownloadId id) {
        // The outer optional tells whether an answer came at all, the inner one whether it names a
        // file. An empty outer value means the dialog is still open; an empty path inside a set
        // outer value means the user cancelled.
        std::optional<std::pair<std::optional<fs::path>, bool>> got;
        controller->downloadNeedsDestination(id, "Bericht.pdf", [&](std::optional<fs::path> f, bool r) {
            got = {{f, r}};
        });
        return got;
    };
    auto answer = asked(1);
    ASSERT_FALSE(answer) << "waits for the user";
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].folder, root / "Ablage");
    EXPECT_EQ(dialogs.saveRequests[0].name, "Bericht.pdf");
    EXPECT_EQ(dialogs.saveRequests[0].message, "Wohin soll die Datei?");

    std::optional<std::pair<std::optional<fs::path>, bool>> got;
    controller->downloadNeedsDestination(2, "Bericht.pdf", [&](std::optional<fs::path> f, bool r) { got = {{f, r}}; });
    fs::create_directories(root / "Anderswo");
    // This answer reaches download 2, the request made last.
    dialogs.pendingSave(root / "Anderswo" / "Bericht.pdf");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first, root / "Anderswo" / "Bericht.pdf");
    EXPECT_TRUE(got->second) << "the file the user chose may be replaced";
    EXPECT_EQ(settings.values["DownloadDir"], (root / "Anderswo").string());

    // Cancelling ends the download without a word.
    got.reset();
    controller->downloadNeedsDestination(3, "Bericht.pdf", [&](std::optional<fs::path> f, bool r) { got = {{f, r}}; });
    dialogs.pendingSave(std::nullopt);
    ASSERT_TRUE(got);
    // The engine did get its answer, and the answer is that there is no file.
    EXPECT_FALSE(got->first);
    // The engine reports a cancelled download as a failure too. The user ended it, so no alert may
    // follow.
    controller->downloadFailed(3, "cancelled");
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(DownloadsTest, ASaveDialogAnsweredAfterTheWindowIsGoneStillAnswersTheEngine)
{
    std::optional<std::pair<std::optional<fs::path>, bool>> got;
    controller->downloadNeedsDestination(1, "Bericht.pdf", [&](std::optional<fs::path> f, bool r) { got = {{f, r}}; });
    // The dialog is still open when the test gives up its window. Its callback therefore has to
    // work without the window and must still pass an answer on.
    controller.reset();
    fs::create_directories(root / "Anderswo");
    dialogs.pendingSave(root / "Anderswo" / "Bericht.pdf");
    ASSERT_TRUE(got) << "the engine's question is answered exactly once, whatever happened meanwhile";
    EXPECT_FALSE(got->first) << "nobody is left to finish the download";
    EXPECT_EQ(settings.values["DownloadDir"], (root / "Ablage").string()) << "nothing is remembered";
}

TEST_F(DownloadsTest, AChosenFolderWhoseNameIsNotTextIsUsedButNotRemembered)
{
    // The name ends in the single byte E4, an umlaut in Latin-1 but an incomplete sequence in
    // UTF-8. It is a valid Linux file name, yet JSON text cannot hold it.
    const fs::path latin1 = root / "Ordner\xe4";
    fs::create_directories(latin1);
    std::optional<std::pair<std::optional<fs::path>, bool>> got;
    controller->downloadNeedsDestination(1, "Bericht.pdf", [&](std::optional<fs::path> f, bool r) { got = {{f, r}}; });
    dialogs.pendingSave(latin1 / "Bericht.pdf");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first, latin1 / "Bericht.pdf") << "the download goes on";
    EXPECT_EQ(settings.values["DownloadDir"], (root / "Ablage").string()) << "the folder remembered before stays";
}

TEST_F(DownloadsTest, TwoDownloadsOfOneNameStartedTogetherBothLandWholeUnderTwoNames)
{
    settings.values["DownloadAsk"] = false;
    testing::FakeWebView& engine = *desktop.webView;
    // Both are named before the engine has created either file.
    const DownloadId first = engine.startDownload("Gutachten.pdf");
    // The folder is still empty here, so looking for existing files would give "Gutachten.pdf" a
    // second time. The window also has to count names it has handed out to downloads that are
    // still running.
    const DownloadId second = engine.startDownload("Gutachten.pdf");
    ASSERT_TRUE(engine.takeDestination(first));
    engine.receive(first, "Seite 1, ");
    ASSERT_TRUE(engine.takeDestination(second)) << "refused: " << ::testing::PrintToString(dialogs.alerts);
    engine.receive(second, "Seite 1 und 2");
    // The pieces of both downloads alternate, so a shared file would show up as mixed or missing
    // text below.
    engine.receive(first, "Seite 2");
    engine.completeDownload(second);
    engine.completeDownload(first);

    EXPECT_EQ(contentOf(root / "Ablage" / "Gutachten.pdf"), "Seite 1, Seite 2");
    EXPECT_EQ(contentOf(root / "Ablage" / "Gutachten 2.pdf"), "Seite 1 und 2");
    EXPECT_TRUE(dialogs.alerts.empty());
    // Files are revealed in the order of completion, and the second download finished first.
    EXPECT_EQ(launcher.revealed,
              (std::vector<fs::path> {root / "Ablage" / "Gutachten 2.pdf", root / "Ablage" / "Gutachten.pdf"}));
}

TEST_F(DownloadsTest, AFailedDownloadIsReportedAndLeavesNoFileOfItsOwn)
{
    settings.values["DownloadAsk"] = false;
    testing::FakeWebView& engine = *desktop.webView;
    struct Case {
        std::string what;
        std::function<void(DownloadId)> fail;
        std::string message;
    };
    // Two ways to fail. In the second the engine reports completion, so that report alone must not
    // be taken as success.
    const Case cases[] = {
        {"the connection broke", [&](DownloadId id) { engine.breakDownload(id); },
         "Connection terminated unexpectedly"},
        {"cut off, although the engine called it complete", [&](DownloadId id) { engine.cutOffDownload(id); },
         "Die Verbindung wurde unerwartet beendet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The alerts are compared as a whole list below, so those of the previous case have to go
        // first.
        dialogs.alerts.clear();
        const DownloadId id = engine.startDownload("Daten.zip");
        // On the second pass this also checks the cleanup of the first: a leftover file or a name
        // still held would give "Daten 2.zip".
        EXPECT_EQ(engine.engineDownloads.at(id).file, root / "Ablage" / "Daten.zip") << "the name is free again";
        ASSERT_TRUE(engine.takeDestination(id));
        engine.receive(id, "PK");
        c.fail(id);
        EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(root / "Ablage"), {}), std::vector<fs::path> {})
            << "nothing of it is left";
        EXPECT_EQ(dialogs.alerts,
                  (std::vector<std::pair<std::string, std::string>> {{"Download fehlgeschlagen", c.message}}));
        EXPECT_TRUE(launcher.revealed.empty());
    }
}

TEST_F(DownloadsTest, ADownloadThatFailsBeforeTheEngineCreatedItsFileRemovesNothing)
{
    settings.values["DownloadAsk"] = false;
    testing::FakeWebView& engine = *desktop.webView;
    const DownloadId id = engine.startDownload("Rechnung.pdf");
    // A name has been chosen, but takeDestination is not called, so this download has no file of
    // its own yet.
    ASSERT_TRUE(engine.engineDownloads.at(id).file);
    // Another program took the name after the window chose it, and the download fails before
    // the engine created anything. The file at that name is not the window's to remove. (When
    // WebKitGTK refuses a taken name it removes that file itself, so the fake's refusal cannot
    // show this; the failure is reported directly instead.)
    touch(root / "Ablage" / "Rechnung.pdf");
    controller->downloadFailed(id, "File exists");
    EXPECT_TRUE(fs::exists(root / "Ablage" / "Rechnung.pdf"));
    EXPECT_EQ(dialogs.alerts.size(), 1u);
}

} // namespace
} // namespace orvanta
