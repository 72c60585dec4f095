#pragma once

#include "ports/keys.h"
#include "ports/menu.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace orvanta {

// What every application's menu bar offers and the desktop carries out in its own way: on the
// application, on its window, or on whatever has the keyboard focus.
enum class StandardAction {
    About,
    Hide,
    HideOthers,
    ShowAll,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    ToggleFullScreen,
    Minimize,
    Zoom,
    CloseWindow,
};

// An entry's action: one of the application delegate's, or a standard one.
using MenuBarAction = std::variant<MenuCommand, StandardAction>;

struct MenuBarEntry {
    // A separator line shows nothing else and does nothing.
    bool separator = false;
    std::string title;
    MenuBarAction action = MenuCommand::OpenVorzimmer;
    // Greyed: shown in its place, but it cannot be chosen, and its keys go on to what has the
    // keyboard focus.
    bool enabled = true;
    // The keys that choose the entry; the first is the one the menu shows. Empty for none.
    std::vector<KeyCombination> keys;

    static MenuBarEntry separatorEntry()
    {
        MenuBarEntry entry;
        entry.separator = true;
        return entry;
    }
    bool operator==(const MenuBarEntry&) const = default;
};

struct MenuBarMenu {
    std::string title;
    std::vector<MenuBarEntry> entries;
    bool operator==(const MenuBarMenu&) const = default;
};

// The menus of the bar, left to right, and what the about box names.
struct MenuBarModel {
    std::vector<MenuBarMenu> menus;
    std::string applicationName;
    std::string version;
};

// The application's own menu bar: in its window, or in the desktop's global menu where there is
// one. Its key equivalents work wherever the application's windows have the focus.
class MenuBar {
public:
    virtual ~MenuBar() = default;

    // Sets the bar once, for the whole run, showing and enabling each entry as the model says.
    // `choose` is called on the main thread with the delegate's command of an enabled entry the
    // user chose, quitting (`MenuCommand::Terminate`) among them. The standard actions are the
    // adapter's own.
    virtual void install(const MenuBarModel& model, std::function<void(MenuCommand)> choose) = 0;
};

} // namespace orvanta
