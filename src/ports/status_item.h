#pragma once

#include "ports/menu.h"

#include <memory>
#include <string>
#include <vector>

namespace orvanta {

// Events of the status item. Every call arrives on the main thread.
class StatusItemDelegate {
public:
    virtual ~StatusItemDelegate() = default;
    // The tray host is about to show the menu: the delegate sets the menu's rows anew before the
    // call returns. The delegate also sets them after every change of what they show, so a host
    // that never says it is about to show the menu still shows the current rows.
    virtual void statusMenuNeedsUpdate() = 0;
    // The user chose an enabled row that is not a separator: its action, exactly as it was set,
    // quitting (`MenuCommand::Terminate`) among them.
    virtual void statusMenuDidChoose(const MenuAction& action) = 0;
};

// The application's item in the desktop's tray, with an icon, a short label beside it and a
// menu. On Linux it is a StatusNotifierItem with the id "app.orvanta.Desktop".
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // The item holds its delegate weakly, and stops calling it once it is gone.
    virtual void setDelegate(std::weak_ptr<StatusItemDelegate> delegate) = 0;
    // A name from the icon theme; names ending in "-symbolic" follow the panel's colours.
    // `accessibleName` is what assistive technologies say for the icon.
    virtual void setIcon(const std::string& iconName, const std::string& accessibleName) = 0;
    // Text shown after the icon; empty for none.
    virtual void setLabel(const std::string& label) = 0;
    // Replaces every row of the menu.
    virtual void setMenu(const std::vector<MenuRow>& rows) = 0;
    // Puts the item into the tray. It is not shown before.
    virtual void show() = 0;
};

} // namespace orvanta
