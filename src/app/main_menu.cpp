// The main menu bar: its five menus as tables of texts, actions and key equivalents as the
// product defines them on a Mac, which become the keys of a PC keyboard.
#include "app/main_menu.h"

#include "app/mac_keys.h"
#include "app/texts.h"
#include "config/config.h"

#include <span>

namespace orvanta {
namespace {

namespace T = AppTexts::MenuBar;

constexpr unsigned cmd = MacModifier::command;
constexpr unsigned option = MacModifier::option;
constexpr unsigned shift = MacModifier::shift;
constexpr unsigned control = MacModifier::control;

// One entry of a menu. A row without a title is a separator.
struct Row {
    Bilingual title;
    MenuBarAction action = MenuCommand::OpenVorzimmer;
    std::string_view key;
    unsigned modifiers = 0;
    bool enabled = true;
};
const Row line {};

const Row applicationMenu[] = {
    {T::about, StandardAction::About, "", cmd},
    {T::checkForUpdates, MenuCommand::CheckUpdates, "", cmd},
    line,
    {T::settings, MenuCommand::OpenSettings, ",", cmd},
    line,
    {T::hide, StandardAction::Hide, "h", cmd},
    // The Linux desktop has no hiding of other applications' windows: the entry stays in its
    // place, greyed, and its keys go on to the page.
    {T::hideOthers, StandardAction::HideOthers, "h", cmd | option, false},
    {T::showAll, StandardAction::ShowAll, "", cmd},
    line,
    {T::quit, MenuCommand::Terminate, quitKey.key, quitKey.modifiers},
};

const Row editMenu[] = {
    {T::undo, StandardAction::Undo, "z", cmd},
    {T::redo, StandardAction::Redo, "z", cmd | shift},
    line,
    {T::cut, StandardAction::Cut, "x", cmd},
    {T::copy, StandardAction::Copy, "c", cmd},
    {T::paste, StandardAction::Paste, "v", cmd},
    {T::selectAll, StandardAction::SelectAll, "a", cmd},
};

const Row goMenu[] = {
    {T::giveInstruction, MenuCommand::OpenCommand, "k", cmd},
    line,
    {T::vorzimmer, MenuCommand::OpenVorzimmer, "1", cmd},
    {T::inbox, MenuCommand::OpenInbox, "2", cmd},
    {T::calendar, MenuCommand::OpenCalendar, "3", cmd},
    {T::contacts, MenuCommand::OpenContacts, "4", cmd},
    {T::network, MenuCommand::OpenNetwork, "5", cmd},
    line,
    {T::back, MenuCommand::GoBack, "[", cmd},
    {T::forward, MenuCommand::GoForward, "]", cmd},
};

const Row viewMenu[] = {
    {T::reload, MenuCommand::Reload, "r", cmd},
    line,
    {T::zoomIn, MenuCommand::ZoomIn, "+", cmd},
    {T::zoomOut, MenuCommand::ZoomOut, "-", cmd},
    {T::actualSize, MenuCommand::ZoomReset, "0", cmd},
    line,
    {T::fullScreen, StandardAction::ToggleFullScreen, "f", cmd | control},
};

const Row windowMenu[] = {
    {T::minimize, StandardAction::Minimize, "m", cmd},
    {T::zoom, StandardAction::Zoom, "", cmd},
    {T::closeWindow, StandardAction::CloseWindow, "w", cmd},
    // The list of the application's windows, which the desktop does not keep by itself. There is
    // one, the main window, listed by its title; choosing it brings it to the front.
    line,
    {T::mainWindow, MenuCommand::ShowMain, "", cmd},
};

struct MenuTable {
    Bilingual title;
    std::span<const Row> rows;
};

const MenuTable menuTables[] = {
    {T::applicationMenu, applicationMenu}, {T::editMenu, editMenu}, {T::goMenu, goMenu}, {T::viewMenu, viewMenu},
    {T::windowMenu, windowMenu},
};

// Full screen is F11 everywhere on the Linux desktop; the menu's own key stays beside it.
const KeyCombination fullScreenKey {.key = "F11"};

MenuBarEntry entryFor(const Row& row, Language language)
{
    if (row.title.german.empty()) return MenuBarEntry::separatorEntry();
    MenuBarEntry entry;
    entry.title = row.title.in(language);
    entry.action = row.action;
    entry.enabled = row.enabled;
    if (const auto keys = pcKeys({row.key, row.modifiers})) entry.keys.push_back(*keys);
    if (row.action == MenuBarAction(StandardAction::ToggleFullScreen)) {
        entry.keys.insert(entry.keys.begin(), fullScreenKey);
    }
    return entry;
}

} // namespace

MenuBarModel mainMenuBar(Language language)
{
    MenuBarModel model;
    model.applicationName = std::string(AppTexts::productName);
    model.version = Config::version();
    for (const MenuTable& table : menuTables) {
        MenuBarMenu menu;
        menu.title = table.title.in(language);
        for (const Row& row : table.rows) menu.entries.push_back(entryFor(row, language));
        model.menus.push_back(std::move(menu));
    }
    return model;
}

std::string_view commandName(MenuCommand command)
{
    switch (command) {
    case MenuCommand::OpenVorzimmer: return "openVorzimmer";
    case MenuCommand::OpenInbox: return "openInbox";
    case MenuCommand::OpenCalendar: return "openCalendar";
    case MenuCommand::OpenSettings: return "openSettings";
    case MenuCommand::OpenContacts: return "openContacts";
    case MenuCommand::OpenNetwork: return "openNetwork";
    case MenuCommand::OpenInvoices: return "openInvoices";
    case MenuCommand::OpenRecent: return "openRecent";
    case MenuCommand::OpenCommand: return "openCommand";
    case MenuCommand::GoBack: return "goBack";
    case MenuCommand::GoForward: return "goForward";
    case MenuCommand::Reload: return "reload";
    case MenuCommand::ZoomIn: return "zoomIn";
    case MenuCommand::ZoomOut: return "zoomOut";
    case MenuCommand::ZoomReset: return "zoomReset";
    case MenuCommand::ShowMain: return "showMain";
    case MenuCommand::OpenUpdate: return "openUpdate";
    case MenuCommand::CheckUpdates: return "checkUpdates";
    case MenuCommand::ToggleLogin: return "toggleLogin";
    case MenuCommand::ToggleNotify: return "toggleNotify";
    case MenuCommand::ToggleDownloadAsk: return "toggleDownloadAsk";
    case MenuCommand::ChooseDownloadDir: return "chooseDownloadDir";
    case MenuCommand::Terminate: return "terminate";
    }
    return "";
}

} // namespace orvanta
