/*
 * Turns the menu description into GTK's menu model and binds its keys. Menu items and accelerators
 * both name their action through detailedAction, so a key and its entry always trigger the same
 * one. The prefix tells GTK where to look: "app." on the application, "win." on the window.
 */
#include "linux/gtk_menu_model.h"

#include "app/main_menu.h"
#include "linux/gtk_keys.h"

#include <vector>

namespace orvanta::gtk {
namespace {

GMenuModel* menuFor(const MenuBarMenu& menu)
{
    // Separators are the lines between a menu's sections.
    GMenu* submenu = g_menu_new();
    GMenu* section = g_menu_new();
    const auto closeSection = [&] {
        // Empty sections are dropped, so a separator at either end of a menu, or two in a row,
        // adds nothing.
        if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0)
            g_menu_append_section(submenu, nullptr, G_MENU_MODEL(section));
        g_object_unref(section);
        // A fresh section always follows the one just released, which is why the last, empty one
        // still needs its own unref after the loop.
        section = g_menu_new();
    };
    for (const MenuBarEntry& entry : menu.entries) {
        if (entry.separator) {
            closeSection();
            continue;
        }
        g_menu_append(section, entry.title.c_str(), detailedAction(entry.action).c_str());
    }
    closeSection();
    g_object_unref(section);
    return G_MENU_MODEL(submenu);
}

} // namespace

std::string detailedAction(const MenuBarAction& action)
{
    // The delegate's commands take their names from commandName, so an action must be registered
    // under that same name to be found.
    if (const auto* command = std::get_if<MenuCommand>(&action)) return "app." + std::string(commandName(*command));
    switch (std::get<StandardAction>(action)) {
    case StandardAction::About: return "app.about";
    case StandardAction::Hide: return "app.hide";
    case StandardAction::HideOthers: return "app.hideOthers";
    case StandardAction::ShowAll: return "app.showAll";
    case StandardAction::Undo: return "win.undo";
    case StandardAction::Redo: return "win.redo";
    case StandardAction::Cut: return "win.cut";
    case StandardAction::Copy: return "win.copy";
    case StandardAction::Paste: return "win.paste";
    case StandardAction::SelectAll: return "win.selectAll";
    case StandardAction::ToggleFullScreen: return "win.toggleFullScreen";
    case StandardAction::Minimize: return "win.minimize";
    case StandardAction::Zoom: return "win.zoom";
    case StandardAction::CloseWindow: return "win.close";
    }
    return {};
}

std::string acceleratorName(const KeyCombination& keys)
{
    // Control with "q" becomes "<Primary>q" in GTK 3's spelling.
    gchar* name = gtk_accelerator_name(keyvalOf(keys), modifierMaskOf(keys));
    std::string out = name != nullptr ? name : "";
    g_free(name);
    return out;
}

GMenuModel* menuBarModel(const MenuBarModel& model)
{
    GMenu* bar = g_menu_new();
    for (const MenuBarMenu& menu : model.menus) {
        GMenuModel* submenu = menuFor(menu);
        g_menu_append_submenu(bar, menu.title.c_str(), submenu);
        // The bar holds its own reference to the submenu; the bar itself is returned with a
        // reference that the caller must release.
        g_object_unref(submenu);
    }
    return G_MENU_MODEL(bar);
}

void setAccelerators(GtkApplication* application, const MenuBarModel& model)
{
    for (const MenuBarMenu& menu : model.menus) {
        for (const MenuBarEntry& entry : menu.entries) {
            if (entry.separator || entry.keys.empty()) continue;
            std::vector<std::string> names;
            for (const KeyCombination& keys : entry.keys) names.push_back(acceleratorName(keys));
            // Holds pointers into `names`, so it is filled only once that vector has stopped
            // growing, since a reallocation could leave them dangling.
            std::vector<const gchar*> list;
            for (const auto& name : names) list.push_back(name.c_str());
            list.push_back(nullptr);
            // This replaces the action's earlier keys, so if two entries share an action, the
            // later one with keys wins.
            gtk_application_set_accels_for_action(application, detailedAction(entry.action).c_str(), list.data());
        }
    }
}

} // namespace orvanta::gtk
