// The preferences of the application delegate: open at login, notifications, asking where to
// save downloads, and the download folder. The status menu shows each one's state.
#include "app/app_delegate.h"
#include "app/status_menu.h"
#include "app/texts.h"
#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"

namespace orvanta {

void AppDelegate::toggleLogin()
{
    LoginItems& loginItems = ports_.loginItems;
    const LoginItemFailure failure = loginItems.isEnabled() ? loginItems.disable() : loginItems.enable();
    if (failure) {
        ports_.dialogs.showAlert(AppTexts::loginItemFailed.in(language()), *failure);
        // The host's check item flipped its mark as it was chosen, although nothing changed:
        // the rows go out again even though they are the same.
        statusRows_.clear();
    }
    refreshStatusMenu();
}

void AppDelegate::toggleNotify()
{
    // Only a stored Boolean counts. Anything else is the default, on, so the first change
    // switches notifications off.
    Settings& settings = ports_.config.settings();
    settings.write(SettingsKey::notify, !settings::boolObject(settings, SettingsKey::notify, true));
    refreshStatusMenu();
}

void AppDelegate::toggleDownloadAsk()
{
    ports_.config.settings().write(SettingsKey::downloadAsk, !ports_.config.downloadAsk());
    refreshStatusMenu();
}

void AppDelegate::chooseDownloadDir()
{
    const Language language = this->language();
    const FolderRequest request {
        ports_.config.downloadDir(),
        AppTexts::chooseFolderMessage.in(language),
        AppTexts::chooseFolderAccept.in(language),
    };
    ports_.dialogs.chooseFolder(request, [weak = weak_from_this()](std::optional<std::filesystem::path> chosen) {
        auto self = weak.lock();
        if (!self || !chosen) return;
        // A folder whose name cannot be written as text cannot be stored; the folder stays as it was.
        const Config& config = self->ports_.config;
        if (const auto text = config.environment().pathToText(*chosen)) {
            config.settings().write(SettingsKey::downloadDir, *text);
        }
        self->refreshStatusMenu();
    });
}

} // namespace orvanta
