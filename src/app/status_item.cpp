// The status item: the badge hook that shows each poll's count in the tray and on the launcher,
// and the status menu, built from the state of the moment.
#include "app/app_delegate.h"
#include "app/status_menu.h"
#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"

namespace orvanta {

void AppDelegate::badgeDidUpdate(const std::optional<BadgeInfo>& badge)
{
    // A failed poll clears everything: a signed-out user, a network failure and a server error
    // all show as nobody signed in.
    const bool unchanged = badge == last_;
    last_ = badge;
    const BadgeAppearance appearance = badgeAppearance(badge);
    ports_.launcherBadge.update(appearance.launcherCount, appearance.launcherCountVisible);
    // The tray is told only of a change: each change makes the tray host fetch and redraw the item.
    if (statusItem_ && appearance.label != trayLabel_) {
        trayLabel_ = appearance.label;
        statusItem_->setLabel(trayLabel_);
    }
    if (statusItem_ && appearance.iconName != trayIcon_) {
        trayIcon_ = appearance.iconName;
        statusItem_->setIcon(trayIcon_, std::string(trayAccessibleName));
    }
    // The same answer as before leaves the rows as they are; a preference changed meanwhile by
    // another program shows when the host next asks for the menu.
    if (!unchanged) refreshStatusMenu();
}

StatusMenuState AppDelegate::statusMenuState() const
{
    StatusMenuState state;
    state.last = last_;
    state.update = update_;
    state.openAtLogin = ports_.loginItems.isEnabled();
    state.notify = settings::boolObject(ports_.config.settings(), SettingsKey::notify, true);
    state.downloadAsk = ports_.config.downloadAsk();
    state.downloadFolderName = folderDisplayName(ports_.config.environment(), ports_.config.downloadDir());
    state.language = language();
    return state;
}

void AppDelegate::refreshStatusMenu()
{
    if (!statusItem_) return;
    // Setting rows that did not change would only make the tray host redraw an open menu.
    auto rows = statusMenuRows(statusMenuState());
    if (rows == statusRows_) return;
    statusRows_ = std::move(rows);
    statusItem_->setMenu(statusRows_);
}

void AppDelegate::statusMenuNeedsUpdate()
{
    if (!statusItem_) return;
    statusRows_ = statusMenuRows(statusMenuState());
    statusItem_->setMenu(statusRows_);
}

void AppDelegate::statusMenuDidChoose(const MenuAction& action)
{
    perform(action);
}

} // namespace orvanta
