#include "window/downloads.h"

#include "config/config.h"
#include "config/settings_keys.h"
#include "window/download_names.h"
#include "window/navigation.h"
#include "window/texts.h"

#include <algorithm>
#include <utility>

namespace orvanta {
namespace {

bool onDisk(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

Downloads::Downloads(Parts parts)
    : parts_(parts)
{
}

void Downloads::downloadAndOpen(const std::string& url)
{
    openWhenDone_.insert(parts_.webView.download(url));
}

void Downloads::needsDestination(DownloadId id, const std::string& suggestedName,
                                 WebViewDelegate::DestinationAnswer answer)
{
    const std::string name = downloadFileName(suggestedName);
    const bool openWhenDone = openWhenDone_.count(id) != 0;
    if (openWhenDone || !parts_.config.downloadAsk()) {
        answer(freeTarget(id, name, openWhenDone), false);
        return;
    }
    askForTarget(id, name, std::move(answer));
}

std::filesystem::path Downloads::freeTarget(DownloadId id, const std::string& name, bool openWhenDone)
{
    // Files opened at once always go to the Downloads folder.
    const auto folder = openWhenDone ? parts_.config.systemDownloads() : parts_.config.downloadDir();
    // A fresh account may not have its Downloads folder yet; the file needs it.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The engine creates a file only some time after the answer, so the names of downloads
    // still under way count as taken: two downloads of one name started together would
    // otherwise get the same file, and the engine would refuse the second, removing the file
    // that stood in its way.
    const auto taken = [this](const std::filesystem::path& file) {
        return onDisk(file) ||
            std::ranges::any_of(targets_, [&](const auto& entry) { return entry.second.file == file; });
    };
    const auto target = uniqueTarget(folder, name, taken);
    targets_[id] = Target {target};
    return target;
}

void Downloads::askForTarget(DownloadId id, const std::string& name, WebViewDelegate::DestinationAnswer answer)
{
    parts_.dialogs.askSaveLocation(
        SaveRequest {parts_.config.downloadDir(), name, WindowTexts::saveDialogMessage.in(parts_.config.language())},
        [weak = weak_from_this(), id, answer](std::optional<std::filesystem::path> chosen) {
            auto self = weak.lock();
            if (self && chosen) {
                // The next dialog and the silent downloads start in the folder chosen last. A
                // folder whose name cannot be written as text is not remembered; the download
                // goes on all the same.
                if (const auto folder = self->parts_.environment.pathToText(chosen->parent_path())) {
                    self->parts_.settings.write(SettingsKey::downloadDir, *folder);
                }
                self->targets_[id] = Target {*chosen};
                answer(*chosen, true);
                return;
            }
            if (self) self->cancelled_.insert(id);
            answer(std::nullopt, false);
        });
}

void Downloads::createdDestination(DownloadId id)
{
    if (const auto target = targets_.find(id); target != targets_.end()) target->second.created = true;
}

void Downloads::finished(DownloadId id, const DownloadLength& length)
{
    // A download converted from a page's response can be reported finished although the
    // connection broke before the announced length; such a file is cut off, not complete.
    if (length.announced && length.received < *length.announced) {
        failed(id, WindowTexts::downloadCutOff.in(parts_.config.language()));
        return;
    }
    const auto target = targets_.find(id);
    if (target == targets_.end()) return;
    const auto file = target->second.file;
    targets_.erase(target);
    if (openWhenDone_.erase(id) != 0) {
        noteLaunch(parts_.log, "file:" + file.string(), parts_.launcher.openFile(file));
    } else {
        parts_.launcher.reveal(file);
    }
}

void Downloads::failed(DownloadId id, const std::string& message)
{
    const auto target = targets_.find(id);
    if (target != targets_.end()) {
        // Nothing half-written stays behind. A download that failed before the engine created
        // its file has nothing of its own to remove: a file at its name belongs to someone else.
        if (target->second.created) {
            std::error_code error;
            std::filesystem::remove(target->second.file, error);
        }
        targets_.erase(target);
    }
    openWhenDone_.erase(id);
    if (cancelled_.erase(id) != 0) return;
    parts_.dialogs.showAlert(WindowTexts::downloadFailedTitle.in(parts_.config.language()), message);
}

} // namespace orvanta
