// The preferences: open at login, notifications, asking where to save downloads, and the
// download folder. The status menu shows each one's state.
#include "app/preferences.h"

#include "app/texts.h"
#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"

namespace orvanta {

Preferences::Preferences(Parts parts)
    : parts_(std::move(parts))
{
}

void Preferences::toggleLogin()
{
    LoginItems& loginItems = parts_.loginItems;
    const LoginItemFailure failure = loginItems.isEnabled() ? loginItems.disable() : loginItems.enable();
    if (failure) {
        parts_.dialogs.showAlert(AppTexts::loginItemFailed.in(parts_.config.language()), *failure);
        // The host's check item flipped its mark as it was chosen, although nothing changed:
        // the rows go out again even though they are the same.
        parts_.forgetMenuRows();
    }
    parts_.refreshMenu();
}

void Preferences::toggleNotify()
{
    // Only a stored Boolean counts. Anything else is the default, on, so the first change
    // switches notifications off.
    Settings& settings = parts_.settings;
    settings.write(SettingsKey::notify, !settings::boolObject(settings, SettingsKey::notify, true));
    parts_.refreshMenu();
}

void Preferences::toggleDownloadAsk()
{
    parts_.settings.write(SettingsKey::downloadAsk, !parts_.config.downloadAsk());
    parts_.refreshMenu();
}

void Preferences::chooseDownloadDir()
{
    const Language language = parts_.config.language();
    const FolderRequest request {
        parts_.config.downloadDir(),
        AppTexts::chooseFolderMessage.in(language),
        AppTexts::chooseFolderAccept.in(language),
    };
    parts_.dialogs.chooseFolder(request, [weak = weak_from_this()](std::optional<std::filesystem::path> chosen) {
        auto self = weak.lock();
        if (!self || !chosen) return;
        // A folder whose name cannot be written as text cannot be stored; the folder stays as it was.
        if (const auto text = self->parts_.environment.pathToText(*chosen)) {
            self->parts_.settings.write(SettingsKey::downloadDir, *text);
        }
        self->parts_.refreshMenu();
    });
}

} // namespace orvanta
