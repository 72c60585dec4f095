#pragma once

#include "app/status_menu.h"
#include "app/update_offers.h"
#include "bridges/badge_info.h"
#include "config/config.h"
#include "config/language.h"
#include "ports/environment.h"
#include "ports/launcher_badge.h"
#include "ports/login_items.h"
#include "ports/menu.h"
#include "ports/settings.h"
#include "ports/status_item.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// The tray item and its status menu: what each badge answer shows in the tray and on the
// launcher, and the menu's rows, set again whenever what they show has changed.
class TrayItem final {
public:
    // What the tray item works with. All outlive it.
    struct Parts {
        // Not in the tray until `show` puts it there.
        StatusItem& item;
        LauncherBadge& launcherBadge;
        LoginItems& loginItems;
        // The offer the menu's update entry shows.
        const UpdateOffers& updates;
        // Which language, and where downloads go and whether the user is asked.
        const Config& config;
        // Whether new cases raise a notification ("Notify").
        const Settings& settings;
        // Names the download folder as the session writes it.
        const Environment& environment;
    };

    explicit TrayItem(Parts parts);

    // Puts the item into the tray, without a number until the first poll has answered. The
    // status item asks `delegate` for the menu and hands it the user's choices.
    void show(std::weak_ptr<StatusItemDelegate> delegate);

    // Every answer of the badge poller, or nothing after a failed poll.
    void badgeDidUpdate(const std::optional<BadgeInfo>& badge);

    // Sets the menu's rows when anything they show has changed since they were last set.
    void refresh();
    // Forgets the rows last set, so that the next `refresh` sets them even when they are the same.
    void forgetRows();
    // The host is about to show the menu: its rows are set now, changed or not.
    void menuNeedsUpdate();

private:
    StatusMenuState menuState() const;

    Parts parts_;
    // None until `show` puts the item into the tray.
    StatusItem* item_ = nullptr;
    std::optional<BadgeInfo> last_;
    // What the tray item was last given.
    std::vector<MenuRow> rows_;
    std::string label_;
    std::string icon_;
};

} // namespace orvanta
