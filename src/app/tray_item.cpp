// The tray item: the badge hook that shows each poll's count in the tray and on the launcher,
// and the status menu, built from the state of the moment.
#include "app/tray_item.h"

#include "config/config.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"

namespace orvanta {

TrayItem::TrayItem(Parts parts)
    : parts_(std::move(parts))
{
}

void TrayItem::show(std::weak_ptr<StatusItemDelegate> delegate)
{
    // The tray shows the full tray without a number until the first poll has answered.
    item_ = &parts_.item;
    icon_ = trayIconFull;
    item_->setIcon(icon_, std::string(trayAccessibleName));
    item_->setLabel(label_);
    // Not every tray host says when it is about to show the menu, so the menu gets its rows now
    // and again whenever what they show changes.
    item_->setDelegate(std::move(delegate));
    refresh();
    item_->show();
}

void TrayItem::badgeDidUpdate(const std::optional<BadgeInfo>& badge)
{
    // A failed poll clears everything: a signed-out user, a network failure and a server error
    // all show as nobody signed in.
    const bool unchanged = badge == last_;
    last_ = badge;
    const BadgeAppearance appearance = badgeAppearance(badge);
    parts_.launcherBadge.update(appearance.launcherCount, appearance.launcherCountVisible);
    // The tray is told only of a change: each change makes the tray host fetch and redraw the item.
    if (item_ && appearance.label != label_) {
        label_ = appearance.label;
        item_->setLabel(label_);
    }
    if (item_ && appearance.iconName != icon_) {
        icon_ = appearance.iconName;
        item_->setIcon(icon_, std::string(trayAccessibleName));
    }
    // The same answer as before leaves the rows as they are; a preference changed meanwhile by
    // another program shows when the host next asks for the menu.
    if (!unchanged) refresh();
}

StatusMenuState TrayItem::menuState() const
{
    StatusMenuState state;
    state.last = last_;
    state.update = parts_.updates.offer();
    state.openAtLogin = parts_.loginItems.isEnabled();
    state.notify = settings::boolObject(parts_.settings, SettingsKey::notify, true);
    state.downloadAsk = parts_.config.downloadAsk();
    state.downloadFolderName = folderDisplayName(parts_.environment, parts_.config.downloadDir());
    state.language = parts_.config.language();
    return state;
}

void TrayItem::refresh()
{
    if (!item_) return;
    // Setting rows that did not change would only make the tray host redraw an open menu.
    auto rows = statusMenuRows(menuState());
    if (rows == rows_) return;
    rows_ = std::move(rows);
    item_->setMenu(rows_);
}

void TrayItem::forgetRows()
{
    rows_.clear();
}

void TrayItem::menuNeedsUpdate()
{
    if (!item_) return;
    rows_ = statusMenuRows(menuState());
    item_->setMenu(rows_);
}

} // namespace orvanta
