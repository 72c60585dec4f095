#pragma once

// The application's tray item as a tray host sees it on the session bus: its menu, exported over
// dbusmenu, read and clicked with gdbus.
#include "harness.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Calls a method on the session bus and returns gdbus's answer in GVariant text form.
std::string busCall(const std::string& destination, const std::string& path, const std::vector<std::string>& method);

// A property of the application's tray item, as a tray host reads it: the first text of the
// answer ("IconName" gives "orvanta-tray-symbolic"), or empty.
std::string trayItemProperty(const std::string& name);

// Where a tray host finds icons by name (tests/e2e/icon_lookup.cpp): one file per name, empty
// where the name does not resolve. `itemFolder`, the item's IconThemePath, is searched before
// `dataFolders` (as XDG_DATA_DIRS); with `itemFolderOnly` it is searched alone, as by a host that
// gives the item an icon theme of its own with that folder as its whole search path.
std::vector<std::string> lookUpIcons(const std::vector<std::string>& names, const std::string& itemFolder,
                                     const std::string& dataFolders, bool itemFolderOnly = false);

struct MenuRowSeen {
    int id = 0;
    std::string label;
};

class TrayMenu {
public:
    static constexpr const char* itemPath = "/org/ayatana/NotificationItem/app_orvanta_Desktop";
    static constexpr const char* menuPath = "/org/ayatana/NotificationItem/app_orvanta_Desktop/Menu";

    // The menu's rows as a tray host reads them, after telling the application it is about to
    // show the menu.
    std::vector<MenuRowSeen> rows() const;
    std::optional<MenuRowSeen> row(const std::string& label) const;
    bool waitForRow(const std::string& label) const;
    // Whether a check row shows its mark, as the exported menu says; nothing for no such row.
    // Without `aboutToShow`, reads the menu as it stands, as a host that does not announce it.
    std::optional<int> toggleState(const std::string& label, bool aboutToShow = true) const;
    // What a tray host sends when the user clicks a row.
    void click(int id) const;

private:
    std::string layout(bool aboutToShow = true) const;
};

} // namespace e2e
