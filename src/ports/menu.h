#pragma once

#include "ports/keys.h"

#include <optional>
#include <string>

namespace orvanta {

// What a menu entry does when it is chosen: one of the application delegate's actions.
enum class MenuCommand {
    OpenVorzimmer,
    OpenInbox,
    OpenCalendar,
    OpenSettings,
    OpenContacts,
    OpenNetwork,
    OpenInvoices,
    // Opens the case the entry carries.
    OpenRecent,
    OpenCommand,
    GoBack,
    GoForward,
    Reload,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    ShowMain,
    OpenUpdate,
    // Looks for a newer version of the application now, and says what it found.
    CheckUpdates,
    ToggleLogin,
    ToggleNotify,
    ToggleDownloadAsk,
    ChooseDownloadDir,
    // Quits the application: the delegate asks the desktop to (Desktop::quit), which ends in the
    // delegate's applicationWillTerminate.
    Terminate,
};

// A workspace page to open, with the title shown while it loads.
struct PageTarget {
    std::string path;
    std::string title;
    bool operator==(const PageTarget&) const = default;
};

struct MenuAction {
    MenuCommand command = MenuCommand::OpenVorzimmer;
    // The case a recent-case entry opens, handed back unchanged; nothing for other entries.
    std::optional<PageTarget> page;
    bool operator==(const MenuAction&) const = default;
};

// One row of a menu, as the adapter shows it.
struct MenuRow {
    // A separator line shows nothing else and does nothing.
    bool separator = false;
    std::string title;
    MenuAction action;
    // How many steps the row is indented (the adapter's own measure, such as a left margin).
    int indentation = 0;
    bool enabled = true;
    // Nothing for a plain entry; otherwise a check entry, shown checked or not.
    std::optional<bool> checked;
    // Shown when the pointer rests on the row; empty for none.
    std::string toolTip;
    // The keys that choose the row while its menu is open; nothing for none.
    std::optional<KeyCombination> key;

    static MenuRow separatorRow()
    {
        MenuRow row;
        row.separator = true;
        return row;
    }
    bool operator==(const MenuRow&) const = default;
};

} // namespace orvanta
