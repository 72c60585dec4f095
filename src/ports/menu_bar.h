#pragma once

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

// The modifiers of a key equivalent as the menus name them, after the keyboard they were first
// written for.
namespace KeyModifier {
inline constexpr unsigned command = 1u << 0;
inline constexpr unsigned option = 1u << 1;
inline constexpr unsigned shift = 1u << 2;
inline constexpr unsigned control = 1u << 3;
} // namespace KeyModifier

// The modifiers of a PC keyboard, as Linux desktops name them.
namespace PcModifier {
inline constexpr unsigned ctrl = 1u << 0;
inline constexpr unsigned alt = 1u << 1;
inline constexpr unsigned shift = 1u << 2;
inline constexpr unsigned super = 1u << 3;
} // namespace PcModifier

// A key with PC modifiers that chooses an entry. The key is the character it types ("1", "+",
// "[") or, for a key that types none, its name ("F11").
struct Accelerator {
    std::string key;
    unsigned modifiers = 0;
    bool operator==(const Accelerator&) const = default;
};

struct MenuBarEntry {
    // A separator line shows nothing else and does nothing.
    bool separator = false;
    std::string title;
    MenuBarAction action = MenuCommand::OpenVorzimmer;
    // The key equivalent as the menus name it: a character (empty for none) and KeyModifier bits.
    std::string key;
    unsigned keyModifiers = 0;
    // The same on a PC keyboard; the first is the one the menu shows. Empty for none.
    std::vector<Accelerator> accelerators;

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

    // Sets the bar once, for the whole run. `choose` is called on the main thread with the
    // delegate's command of an entry the user chose; `MenuCommand::Terminate` never comes there,
    // the adapter quits the application itself. The standard actions are the adapter's own.
    virtual void install(const MenuBarModel& model, std::function<void(MenuCommand)> choose) = 0;
};

} // namespace orvanta
