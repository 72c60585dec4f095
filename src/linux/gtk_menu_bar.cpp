#include "linux/gtk_menu_bar.h"

#include "app/main_menu.h"
#include "linux/gtk_menu_model.h"
#include "linux/gtk_window_actions.h"

#include <set>

namespace orvanta::gtk {
namespace {

constexpr const char* commandKey = "orvanta-menu-command";

} // namespace

GtkAppMenuBar::GtkAppMenuBar(GtkApplication* application)
    : application_(application)
    , about_(application)
{
}

GtkAppMenuBar::~GtkAppMenuBar()
{
    g_signal_handlers_disconnect_by_data(application_, this);
}

void GtkAppMenuBar::install(const MenuBarModel& model, std::function<void(MenuCommand)> choose)
{
    // The bar is set once; a second call would leave actions of the first behind.
    if (installed_) return;
    installed_ = true;
    choose_ = std::move(choose);
    about_.setNames(model.applicationName, model.version);
    for (const MenuBarMenu& menu : model.menus) {
        for (const MenuBarEntry& entry : menu.entries) {
            if (!entry.separator && !entry.enabled) greyed_.push_back(detailedAction(entry.action));
        }
    }

    addApplicationActions(model);
    // Windows made from now on get the window actions as they are added; any made before get
    // them now.
    g_signal_connect(application_, "window-added", G_CALLBACK(onWindowAdded), this);
    for (GtkWindow* window : applicationWindows(application_)) addWindowActions(window);

    GMenuModel* bar = menuBarModel(model);
    setAccelerators(application_, model);
    gtk_application_set_menubar(application_, bar);
    g_object_unref(bar);
    // Every key the menus do not name belongs to the page, F10 too, which GTK keeps by default to
    // open the menu bar. The setting is deprecated for themes but still honoured as an
    // application's own override.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    g_object_set(gtk_settings_get_default(), "gtk-menu-bar-accel", "", nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void GtkAppMenuBar::addApplicationActions(const MenuBarModel& model)
{
    std::set<MenuCommand> commands;
    for (const MenuBarMenu& menu : model.menus) {
        for (const MenuBarEntry& entry : menu.entries) {
            if (const auto* command = std::get_if<MenuCommand>(&entry.action); command && !entry.separator) {
                commands.insert(*command);
            }
        }
    }
    for (MenuCommand command : commands) addDelegateAction(command);

    // The desktop has no hiding of other applications' windows: its action does nothing, and the
    // model greys its entry.
    const GActionEntry standard[] = {
        {"about", onAbout, nullptr, nullptr, nullptr, {}},
        {"hide", onHide, nullptr, nullptr, nullptr, {}},
        {"hideOthers", nullptr, nullptr, nullptr, nullptr, {}},
        {"showAll", onShowAll, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(application_), standard, G_N_ELEMENTS(standard), this);
    disableGreyed(G_ACTION_MAP(application_), "app.");
}

void GtkAppMenuBar::addDelegateAction(MenuCommand command)
{
    const std::string name(commandName(command));
    GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
    g_object_set_data(G_OBJECT(action), commandKey, GINT_TO_POINTER(static_cast<int>(command) + 1));
    g_signal_connect(action, "activate", G_CALLBACK(onDelegateAction), this);
    g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(action));
    g_object_unref(action);
}

void GtkAppMenuBar::addWindowActions(GtkWindow* window)
{
    gtk::addWindowActions(window);
    disableGreyed(G_ACTION_MAP(window), "win.");
}

void GtkAppMenuBar::disableGreyed(GActionMap* map, const std::string& scope)
{
    for (const std::string& detailed : greyed_) {
        if (!detailed.starts_with(scope)) continue;
        GAction* action = g_action_map_lookup_action(map, detailed.c_str() + scope.size());
        if (action != nullptr && G_IS_SIMPLE_ACTION(action))
            g_simple_action_set_enabled(G_SIMPLE_ACTION(action), FALSE);
    }
}

void GtkAppMenuBar::onWindowAdded(GtkApplication*, GtkWindow* window, gpointer data)
{
    if (GTK_IS_APPLICATION_WINDOW(window)) static_cast<GtkAppMenuBar*>(data)->addWindowActions(window);
}

void GtkAppMenuBar::onDelegateAction(GSimpleAction* action, GVariant*, gpointer data)
{
    auto* self = static_cast<GtkAppMenuBar*>(data);
    const auto command = static_cast<MenuCommand>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(action), commandKey)) - 1);
    if (self->choose_) self->choose_(command);
}

void GtkAppMenuBar::onAbout(GSimpleAction*, GVariant*, gpointer data)
{
    static_cast<GtkAppMenuBar*>(data)->about_.show();
}

// Hiding the application hides its window, as closing it does; it lives on in the tray.
void GtkAppMenuBar::onHide(GSimpleAction*, GVariant*, gpointer data)
{
    hideApplicationWindows(static_cast<GtkAppMenuBar*>(data)->application_);
}

void GtkAppMenuBar::onShowAll(GSimpleAction*, GVariant*, gpointer data)
{
    presentApplicationWindows(static_cast<GtkAppMenuBar*>(data)->application_);
}

} // namespace orvanta::gtk
