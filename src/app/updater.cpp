// The updater the user asks from the menus: the service's version record, checked now, and a
// dialog that tells what it found.
#include "app/updater.h"

#include "app/texts.h"
#include "config/config.h"
#include "config/contract.h"
#include "window/navigation_policy.h"

namespace orvanta {
namespace {

// The language only picks the button's text; title and message must arrive already translated.
Choice informing(std::string title, std::string message, Language language)
{
    return Choice {std::move(title), std::move(message), {AppTexts::ok.in(language)}, 0};
}

// Has three outcomes: not newer, newer without a web page, and newer with one. Only the last
// returns a page, which is what later lets `answered` open something.
UpdaterDialog recordDialog(const VersionRecord& record, std::string_view runningVersion, Language language)
{
    if (!offeredUpdate(record, runningVersion)) {
        return {informing(AppTexts::upToDate.in(language), AppTexts::upToDateMessage(runningVersion).in(language),
                          language),
                std::nullopt};
    }
    const std::string title = AppTexts::newerVersionTitle(record.version).in(language);
    // The address comes from the service's record, so one of any other kind is neither offered as
    // a button nor handed on for opening.
    if (desktopAddressKind(record.url) != DesktopAddress::Web) {
        return {informing(title, AppTexts::newerVersionWithoutPageMessage(runningVersion).in(language), language),
                std::nullopt};
    }
    // The order of the buttons matters: `answered` opens the page for index 0, so swapping them
    // would open it on "Later".
    Choice choice {title,
                   AppTexts::newerVersionMessage(runningVersion).in(language),
                   {AppTexts::openDownloadPage.in(language), AppTexts::later.in(language)},
                   1};
    return {std::move(choice), record.url};
}

UpdaterDialog failureDialog(const VersionCheckFailure& failure, Language language)
{
    // The updater asks for the record within its own limit on the answer's length.
    const std::string message = failure.fault == VersionCheckFault::NoAnswer
        ? AppTexts::serviceUnreachable(
              AppTexts::noAnswerReason(failure.answer, Contract::versionRecordBodyLimit).in(language))
              .in(language)
        : AppTexts::noVersionRecord(failure.status).in(language);
    return {informing(AppTexts::updateCheckFailed.in(language), message, language), std::nullopt};
}

} // namespace

UpdaterDialog updaterDialog(const VersionCheck& check, std::string_view runningVersion, Language language)
{
    if (const auto* record = std::get_if<VersionRecord>(&check)) return recordDialog(*record, runningVersion, language);
    return failureDialog(std::get<VersionCheckFailure>(check), language);
}

std::shared_ptr<Updater> Updater::create(UpdaterParts parts)
{
    return std::shared_ptr<Updater>(new Updater(parts));
}

Updater::Updater(UpdaterParts parts)
    : parts_(parts)
{
}

void Updater::checkForUpdates()
{
    if (busy_) return;
    busy_ = true;
    // The same record as the application's own check, read against the base it came from.
    const Url base = parts_.config.base();
    const auto url = versionRecordUrl(base);
    if (!url) {
        show(VersionCheckFailure {VersionCheckFault::NoAnswer, {}, 0});
        return;
    }
    HttpRequest request;
    request.url = url->str();
    // Without a limit a server that trickles its answer would keep the menu's entry dead.
    request.timeout = Contract::requestTimeout;
    request.bodyLimit = Contract::versionRecordBodyLimit;
    parts_.http.get(request, [weak = weak_from_this(), base](HttpResult result) {
        if (auto self = weak.lock()) self->show(readVersionRecord(result, base));
    });
}

void Updater::show(const VersionCheck& check)
{
    if (const auto* record = std::get_if<VersionRecord>(&check); record && onRecord) onRecord(*record);
    // The language and the running version as they are when the dialog shows.
    const UpdaterDialog dialog = updaterDialog(check, Config::version(), parts_.config.language());
    parts_.dialogs.askChoice(dialog.choice, [weak = weak_from_this(), page = dialog.downloadPage](std::size_t chosen) {
        if (auto self = weak.lock()) self->answered(page, chosen);
    });
}

void Updater::answered(const std::optional<std::string>& downloadPage, std::size_t chosen)
{
    busy_ = false;
    if (!downloadPage || chosen != 0) return;
    if (const LaunchFailure failure = parts_.launcher.openUrl(*downloadPage)) {
        parts_.dialogs.showAlert(AppTexts::downloadPageFailed.in(parts_.config.language()), *failure);
    }
}

} // namespace orvanta
