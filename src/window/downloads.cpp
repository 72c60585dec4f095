// Downloads: where each file goes, without ever replacing a file the user did not choose, and
// what happens when it is done or has failed.
#include "config/config.h"
#include "config/settings_keys.h"
#include "window/download_names.h"
#include "window/main_window.h"
#include "window/texts.h"

#include <algorithm>

namespace orvanta {
namespace {

bool onDisk(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

void MainWindow::downloadNeedsDestination(DownloadId id, const std::string& suggestedName, DestinationAnswer answer)
{
    const std::string name = downloadFileName(suggestedName);
    const bool openWhenDone = openAfterDownload_.count(id) != 0;
    if (openWhenDone || !Config::downloadAsk()) {
        // Files opened at once always go to the Downloads folder.
        const auto folder = openWhenDone ? Config::systemDownloads() : Config::downloadDir();
        // A fresh account may not have its Downloads folder yet; the file needs it.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // The engine creates a file only some time after the answer, so the names of downloads
        // still under way count as taken: two downloads of one name started together would
        // otherwise get the same file, and the engine would refuse the second, removing the file
        // that stood in its way.
        const auto taken = [this](const std::filesystem::path& file) {
            return onDisk(file) || std::ranges::any_of(downloadTargets_, [&](const auto& entry) {
                       return entry.second.file == file;
                   });
        };
        const auto target = uniqueTarget(folder, name, taken);
        downloadTargets_[id] = DownloadTarget{target};
        answer(target, false);
        return;
    }
    ports_.dialogs.askSaveLocation(
        SaveRequest{Config::downloadDir(), name, Texts::saveDialogMessage(language())},
        [weak = weak_from_this(), id, answer](std::optional<std::filesystem::path> chosen) {
            auto self = weak.lock();
            if (self && chosen) {
                // The next dialog and the silent downloads start in the folder chosen last. A
                // folder whose name cannot be written as text is not remembered; the download
                // goes on all the same.
                if (const auto folder = Config::environment().pathToText(chosen->parent_path())) {
                    Config::settings().write(SettingsKey::downloadDir, *folder);
                }
                self->downloadTargets_[id] = DownloadTarget{*chosen};
                answer(*chosen, true);
                return;
            }
            if (self) self->cancelledDownloads_.insert(id);
            answer(std::nullopt, false);
        });
}

void MainWindow::downloadCreatedDestination(DownloadId id)
{
    if (const auto target = downloadTargets_.find(id); target != downloadTargets_.end()) target->second.created = true;
}

void MainWindow::downloadFinished(DownloadId id, const DownloadLength& length)
{
    // A download converted from a page's response can be reported finished although the
    // connection broke before the announced length; such a file is cut off, not complete.
    if (length.announced && length.received < *length.announced) {
        downloadFailed(id, Texts::downloadCutOff(language()));
        return;
    }
    const auto target = downloadTargets_.find(id);
    if (target == downloadTargets_.end()) return;
    const auto file = target->second.file;
    downloadTargets_.erase(target);
    if (openAfterDownload_.erase(id) != 0) {
        noteLaunch("file:" + file.string(), ports_.launcher.openFile(file));
    } else {
        ports_.launcher.reveal(file);
    }
}

void MainWindow::downloadFailed(DownloadId id, const std::string& message)
{
    const auto target = downloadTargets_.find(id);
    if (target != downloadTargets_.end()) {
        // Nothing half-written stays behind. A download that failed before the engine created
        // its file has nothing of its own to remove: a file at its name belongs to someone else.
        if (target->second.created) {
            std::error_code error;
            std::filesystem::remove(target->second.file, error);
        }
        downloadTargets_.erase(target);
    }
    openAfterDownload_.erase(id);
    if (cancelledDownloads_.erase(id) != 0) return;
    ports_.dialogs.showAlert(Texts::downloadFailedTitle(language()), message);
}

} // namespace orvanta
