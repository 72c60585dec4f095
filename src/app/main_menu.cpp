// The main menu bar: its five menus as tables, in German and English, with their key equivalents
// as the product defines them on a Mac, which become the keys of a PC keyboard.
#include "app/main_menu.h"

#include "app/app_delegate.h"
#include "app/mac_keys.h"
#include "config/config.h"
#include "window/window_constants.h"

#include <span>

namespace orvanta {
namespace {

constexpr std::string_view productName = "Orvanta";

constexpr unsigned cmd = MacModifier::command;
constexpr unsigned option = MacModifier::option;
constexpr unsigned shift = MacModifier::shift;
constexpr unsigned control = MacModifier::control;

// One entry of a menu. A row without a title is a separator.
struct Row {
    std::string_view german;
    std::string_view english;
    MenuBarAction action = MenuCommand::OpenVorzimmer;
    std::string_view key;
    unsigned modifiers = 0;
    bool enabled = true;
};
const Row line {};

const Row applicationMenu[] = {
    {"Über Orvanta", "About Orvanta", StandardAction::About, "", cmd},
    {"Nach Updates suchen \u2026", "Check for Updates \u2026", MenuCommand::CheckUpdates, "", cmd},
    line,
    {"Einstellungen \u2026", "Settings \u2026", MenuCommand::OpenSettings, ",", cmd},
    line,
    {"Orvanta ausblenden", "Hide Orvanta", StandardAction::Hide, "h", cmd},
    // The Linux desktop has no hiding of other applications' windows: the entry stays in its
    // place, greyed, and its keys go on to the page.
    {"Andere ausblenden", "Hide Others", StandardAction::HideOthers, "h", cmd | option, false},
    {"Alle einblenden", "Show All", StandardAction::ShowAll, "", cmd},
    line,
    {"Orvanta beenden", "Quit Orvanta", MenuCommand::Terminate, quitKey.key, quitKey.modifiers},
};

const Row editMenu[] = {
    {"Widerrufen", "Undo", StandardAction::Undo, "z", cmd},
    {"Wiederholen", "Redo", StandardAction::Redo, "z", cmd | shift},
    line,
    {"Ausschneiden", "Cut", StandardAction::Cut, "x", cmd},
    {"Kopieren", "Copy", StandardAction::Copy, "c", cmd},
    {"Einsetzen", "Paste", StandardAction::Paste, "v", cmd},
    {"Alles auswählen", "Select All", StandardAction::SelectAll, "a", cmd},
};

const Row goMenu[] = {
    {"Anweisung geben \u2026", "Give an instruction \u2026", MenuCommand::OpenCommand, "k", cmd},
    line,
    {"Vorzimmer", "Front office", MenuCommand::OpenVorzimmer, "1", cmd},
    {"Posteingang", "Inbox", MenuCommand::OpenInbox, "2", cmd},
    {"Termine", "Calendar", MenuCommand::OpenCalendar, "3", cmd},
    {"Kontakte", "Contacts", MenuCommand::OpenContacts, "4", cmd},
    {"Netzwerk", "Network", MenuCommand::OpenNetwork, "5", cmd},
    line,
    {"Zurück", "Back", MenuCommand::GoBack, "[", cmd},
    {"Vorwärts", "Forward", MenuCommand::GoForward, "]", cmd},
};

const Row viewMenu[] = {
    {"Neu laden", "Reload", MenuCommand::Reload, "r", cmd},
    line,
    {"Vergrößern", "Zoom In", MenuCommand::ZoomIn, "+", cmd},
    {"Verkleinern", "Zoom Out", MenuCommand::ZoomOut, "-", cmd},
    {"Originalgröße", "Actual Size", MenuCommand::ZoomReset, "0", cmd},
    line,
    {"Vollbild", "Enter Full Screen", StandardAction::ToggleFullScreen, "f", cmd | control},
};

const Row windowMenu[] = {
    {"Im Dock ablegen", "Minimize", StandardAction::Minimize, "m", cmd},
    {"Zoomen", "Zoom", StandardAction::Zoom, "", cmd},
    {"Fenster schließen", "Close Window", StandardAction::CloseWindow, "w", cmd},
    // The list of the application's windows, which the desktop does not keep by itself. There is
    // one, the main window, listed by its title; choosing it brings it to the front.
    line,
    {MainWindowConstants::title, MainWindowConstants::title, MenuCommand::ShowMain, "", cmd},
};

struct MenuTable {
    std::string_view german;
    std::string_view english;
    std::span<const Row> rows;
};

const MenuTable menuTables[] = {
    {productName, productName, applicationMenu}, {"Bearbeiten", "Edit", editMenu},  {"Gehe zu", "Go", goMenu},
    {"Darstellung", "View", viewMenu},           {"Fenster", "Window", windowMenu},
};

// Full screen is F11 everywhere on the Linux desktop; the menu's own key stays beside it.
const KeyCombination fullScreenKey {.key = "F11"};

std::string in(Language language, std::string_view german, std::string_view english)
{
    return std::string(language == Language::German ? german : english);
}

MenuBarEntry entryFor(const Row& row, Language language)
{
    if (row.german.empty()) return MenuBarEntry::separatorEntry();
    MenuBarEntry entry;
    entry.title = in(language, row.german, row.english);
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
    model.applicationName = std::string(productName);
    model.version = Config::version();
    for (const MenuTable& table : menuTables) {
        MenuBarMenu menu;
        menu.title = in(language, table.german, table.english);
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

void AppDelegate::buildMainMenu()
{
    ports_.menuBar.install(mainMenuBar(language()), [weak = weak_from_this()](MenuCommand command) {
        if (auto self = weak.lock()) self->perform(MenuAction {command, nullptr});
    });
}

} // namespace orvanta
