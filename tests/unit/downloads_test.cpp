#include "fakes/core_fixture.h"
#include "window/main_window.h"

#include <fstream>

#include <unistd.h>

namespace orvanta {
namespace {

namespace fs = std::filesystem;

class DownloadsTest : public testing::CoreFixture {
public:
    void SetUp() override
    {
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
    // Asks for a destination and returns the answer.
    std::pair<std::optional<fs::path>, bool> destination(DownloadId id, const std::string& name)
    {
        std::pair<std::optional<fs::path>, bool> got{std::nullopt, false};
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
    settings.values["DownloadAsk"] = false;
    touch(root / "Ablage" / "Rechnung.pdf");
    touch(root / "Ablage" / "Rechnung 2.pdf");
    const auto [file, replace] = destination(1, "Rechnung.pdf");
    EXPECT_EQ(file, root / "Ablage" / "Rechnung 3.pdf");
    EXPECT_FALSE(replace);
    EXPECT_TRUE(dialogs.saveRequests.empty());

    controller->downloadFinished(1);
    EXPECT_EQ(launcher.revealed, (std::vector<fs::path>{root / "Ablage" / "Rechnung 3.pdf"}));
    controller->downloadFinished(1); // a second report for the same download shows nothing
    EXPECT_EQ(launcher.revealed.size(), 1u);

    EXPECT_EQ(destination(2, "../../etc/cron.d/x").first, root / "Ablage" / "x") << "the name cannot leave the folder";
    EXPECT_EQ(destination(3, "").first, root / "Ablage" / "Download");
}

TEST_F(DownloadsTest, AttachmentsFromANewWindowGoToDownloadsAndOpenWhenDone)
{
    settings.values["DownloadAsk"] = true;
    controller->newWindowRequested("https://w.example/akte/att/rechnung.pdf");
    const DownloadId id = 1001;
    const auto [file, replace] = destination(id, "rechnung.pdf");
    EXPECT_EQ(file, root / "Downloads" / "rechnung.pdf");
    EXPECT_TRUE(dialogs.saveRequests.empty()) << "no dialog, even with asking on";
    controller->downloadFinished(id);
    EXPECT_EQ(launcher.openedFiles, (std::vector<fs::path>{root / "Downloads" / "rechnung.pdf"}));
    EXPECT_TRUE(launcher.revealed.empty());
}

TEST_F(DownloadsTest, TheSaveDialogChoosesTheFileAndRemembersItsFolder)
{
    const auto asked = [&](DownloadId id) {
        std::optional<std::pair<std::optional<fs::path>, bool>> got;
        controller->downloadNeedsDestination(id, "Bericht.pdf", [&](std::optional<fs::path> f, bool r) { got = {{f, r}}; });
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
    EXPECT_FALSE(got->first);
    controller->downloadFailed(3, "cancelled");
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(DownloadsTest, AChosenFolderWhoseNameIsNotTextIsUsedButNotRemembered)
{
    const fs::path latin1 = root / "Ordner\xe4";
    fs::create_directories(latin1);
    std::optional<std::pair<std::optional<fs::path>, bool>> got;
    controller->downloadNeedsDestination(1, "Bericht.pdf", [&](std::optional<fs::path> f, bool r) { got = {{f, r}}; });
    dialogs.pendingSave(latin1 / "Bericht.pdf");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first, latin1 / "Bericht.pdf") << "the download goes on";
    EXPECT_EQ(settings.values["DownloadDir"], (root / "Ablage").string()) << "the folder remembered before stays";
}

TEST_F(DownloadsTest, AFailedDownloadIsReportedAndLeavesNoPartialFile)
{
    settings.values["DownloadAsk"] = false;
    const auto file = destination(7, "Daten.zip").first;
    ASSERT_TRUE(file);
    touch(*file); // what the engine wrote before the connection broke
    controller->downloadFailed(7, "Die Verbindung wurde unterbrochen.");
    EXPECT_FALSE(fs::exists(*file));
    EXPECT_EQ(dialogs.alerts,
              (std::vector<std::pair<std::string, std::string>>{{"Download fehlgeschlagen", "Die Verbindung wurde unterbrochen."}}));
    controller->downloadFinished(7);
    EXPECT_TRUE(launcher.revealed.empty());
}

} // namespace
} // namespace orvanta
