#include "linux/gtk_menu_bar.h"

#include "app/main_menu.h"

#include <webkit2/webkit2.h>

#include <set>
#include <vector>

namespace orvanta::gtk {
namespace {

constexpr const char* commandKey = "orvanta-menu-command";

// The action an entry names, with its scope: "app." for the application's, "win." for those of
// the window that has the focus.
std::string detailedAction(const MenuBarAction& action)
{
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

// "<Control>plus" for Control and "+": GTK's name of the key that types the character.
std::string acceleratorName(const Accelerator& accelerator)
{
    const char* key = accelerator.key.c_str();
    const guint keyval =
        g_utf8_strlen(key, -1) == 1 ? gdk_unicode_to_keyval(g_utf8_get_char(key)) : gdk_keyval_from_name(key);
    unsigned mask = 0;
    if ((accelerator.modifiers & PcModifier::ctrl) != 0) mask |= GDK_CONTROL_MASK;
    if ((accelerator.modifiers & PcModifier::alt) != 0) mask |= GDK_MOD1_MASK;
    if ((accelerator.modifiers & PcModifier::shift) != 0) mask |= GDK_SHIFT_MASK;
    if ((accelerator.modifiers & PcModifier::super) != 0) mask |= GDK_SUPER_MASK;
    gchar* name = gtk_accelerator_name(keyval, static_cast<GdkModifierType>(mask));
    std::string out = name != nullptr ? name : "";
    g_free(name);
    return out;
}

GMenuModel* menuFor(const MenuBarMenu& menu)
{
    // Separators are the lines between a menu's sections.
    GMenu* submenu = g_menu_new();
    GMenu* section = g_menu_new();
    const auto closeSection = [&] {
        if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0)
            g_menu_append_section(submenu, nullptr, G_MENU_MODEL(section));
        g_object_unref(section);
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

// The standard editing commands go to the widget that has the window's focus: to the web view
// as its editing commands, so that Control-C in the page copies the page's selection, and to a
// text field as its own clipboard commands.
void editFocus(GtkWindow* window, StandardAction action)
{
    GtkWidget* focus = gtk_window_get_focus(window);
    if (focus == nullptr) return;
    if (WEBKIT_IS_WEB_VIEW(focus)) {
        const char* command = nullptr;
        switch (action) {
        case StandardAction::Undo: command = WEBKIT_EDITING_COMMAND_UNDO; break;
        case StandardAction::Redo: command = WEBKIT_EDITING_COMMAND_REDO; break;
        case StandardAction::Cut: command = WEBKIT_EDITING_COMMAND_CUT; break;
        case StandardAction::Copy: command = WEBKIT_EDITING_COMMAND_COPY; break;
        case StandardAction::Paste: command = WEBKIT_EDITING_COMMAND_PASTE; break;
        case StandardAction::SelectAll: command = WEBKIT_EDITING_COMMAND_SELECT_ALL; break;
        default: return;
        }
        webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(focus), command);
        return;
    }
    if (GTK_IS_EDITABLE(focus)) {
        GtkEditable* editable = GTK_EDITABLE(focus);
        switch (action) {
        case StandardAction::Cut: gtk_editable_cut_clipboard(editable); break;
        case StandardAction::Copy: gtk_editable_copy_clipboard(editable); break;
        case StandardAction::Paste: gtk_editable_paste_clipboard(editable); break;
        case StandardAction::SelectAll: gtk_editable_select_region(editable, 0, -1); break;
        // GTK 3's text fields keep no history to undo.
        default: break;
        }
        return;
    }
    // Text views and selectable labels bind these to signals of their own.
    const char* signal = action == StandardAction::Cut ? "cut-clipboard"
        : action == StandardAction::Copy               ? "copy-clipboard"
        : action == StandardAction::Paste              ? "paste-clipboard"
                                                       : nullptr;
    if (signal != nullptr && g_signal_lookup(signal, G_OBJECT_TYPE(focus)) != 0) g_signal_emit_by_name(focus, signal);
    if (action == StandardAction::SelectAll && g_signal_lookup("select-all", G_OBJECT_TYPE(focus)) != 0) {
        g_signal_emit_by_name(focus, "select-all", TRUE);
    }
}

template <StandardAction action> void onEdit(GSimpleAction*, GVariant*, gpointer window)
{
    editFocus(GTK_WINDOW(window), action);
}

void onToggleFullScreen(GSimpleAction*, GVariant*, gpointer window)
{
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    const bool full = surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (full) {
        gtk_window_unfullscreen(GTK_WINDOW(window));
    } else {
        gtk_window_fullscreen(GTK_WINDOW(window));
    }
}

void onMinimize(GSimpleAction*, GVariant*, gpointer window)
{
    gtk_window_iconify(GTK_WINDOW(window));
}

// Zoom switches between the window's own size and filling the screen.
void onZoom(GSimpleAction*, GVariant*, gpointer window)
{
    if (gtk_window_is_maximized(GTK_WINDOW(window))) {
        gtk_window_unmaximize(GTK_WINDOW(window));
    } else {
        gtk_window_maximize(GTK_WINDOW(window));
    }
}

// As the title bar's close button does: the window's delegate decides, and the main window
// only hides.
void onClose(GSimpleAction*, GVariant*, gpointer window)
{
    gtk_window_close(GTK_WINDOW(window));
}

void onAboutResponse(GtkDialog* dialog, gint, gpointer)
{
    gtk_widget_hide(GTK_WIDGET(dialog));
}

std::vector<GtkWindow*> applicationWindows(GtkApplication* application)
{
    std::vector<GtkWindow*> out;
    for (GList* item = gtk_application_get_windows(application); item != nullptr; item = item->next) {
        if (GTK_IS_APPLICATION_WINDOW(item->data)) out.push_back(GTK_WINDOW(item->data));
    }
    return out;
}

} // namespace

GtkAppMenuBar::GtkAppMenuBar(GtkApplication* application)
    : application_(application)
{
}

GtkAppMenuBar::~GtkAppMenuBar()
{
    g_signal_handlers_disconnect_by_data(application_, this);
    if (about_ != nullptr) gtk_widget_destroy(about_);
}

void GtkAppMenuBar::install(const MenuBarModel& model, std::function<void(MenuCommand)> choose)
{
    // The bar is set once; a second call would leave actions of the first behind.
    if (installed_) return;
    installed_ = true;
    choose_ = std::move(choose);
    applicationName_ = model.applicationName;
    version_ = model.version;

    addApplicationActions(model);
    // Windows made from now on get the window actions as they are added; any made before get
    // them now.
    g_signal_connect(application_, "window-added", G_CALLBACK(onWindowAdded), this);
    for (GtkWindow* window : applicationWindows(application_)) addWindowActions(window);

    GMenu* bar = g_menu_new();
    for (const MenuBarMenu& menu : model.menus) {
        GMenuModel* submenu = menuFor(menu);
        g_menu_append_submenu(bar, menu.title.c_str(), submenu);
        g_object_unref(submenu);
    }
    for (const MenuBarMenu& menu : model.menus) {
        for (const MenuBarEntry& entry : menu.entries) {
            if (entry.separator || entry.accelerators.empty()) continue;
            std::vector<std::string> names;
            for (const Accelerator& accelerator : entry.accelerators) names.push_back(acceleratorName(accelerator));
            std::vector<const gchar*> list;
            for (const auto& name : names) list.push_back(name.c_str());
            list.push_back(nullptr);
            gtk_application_set_accels_for_action(application_, detailedAction(entry.action).c_str(), list.data());
        }
    }
    gtk_application_set_menubar(application_, G_MENU_MODEL(bar));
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

    const GActionEntry standard[] = {
        {"about", onAbout, nullptr, nullptr, nullptr, {}},
        {"hide", onHide, nullptr, nullptr, nullptr, {}},
        {"hideOthers", nullptr, nullptr, nullptr, nullptr, {}},
        {"showAll", onShowAll, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(application_), standard, G_N_ELEMENTS(standard), this);
    // The Linux desktop has no hiding of other applications' windows: the entry stays in its
    // place, greyed, and its keys go on to the page.
    GAction* hideOthers = g_action_map_lookup_action(G_ACTION_MAP(application_), "hideOthers");
    g_simple_action_set_enabled(G_SIMPLE_ACTION(hideOthers), FALSE);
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
    const GActionEntry entries[] = {
        {"undo", onEdit<StandardAction::Undo>, nullptr, nullptr, nullptr, {}},
        {"redo", onEdit<StandardAction::Redo>, nullptr, nullptr, nullptr, {}},
        {"cut", onEdit<StandardAction::Cut>, nullptr, nullptr, nullptr, {}},
        {"copy", onEdit<StandardAction::Copy>, nullptr, nullptr, nullptr, {}},
        {"paste", onEdit<StandardAction::Paste>, nullptr, nullptr, nullptr, {}},
        {"selectAll", onEdit<StandardAction::SelectAll>, nullptr, nullptr, nullptr, {}},
        {"toggleFullScreen", onToggleFullScreen, nullptr, nullptr, nullptr, {}},
        {"minimize", onMinimize, nullptr, nullptr, nullptr, {}},
        {"zoom", onZoom, nullptr, nullptr, nullptr, {}},
        {"close", onClose, nullptr, nullptr, nullptr, {}},
    };
    // The actions belong to the window, so they go with it.
    g_action_map_add_action_entries(G_ACTION_MAP(window), entries, G_N_ELEMENTS(entries), window);
}

void GtkAppMenuBar::onWindowAdded(GtkApplication*, GtkWindow* window, gpointer)
{
    if (GTK_IS_APPLICATION_WINDOW(window)) addWindowActions(window);
}

void GtkAppMenuBar::onDelegateAction(GSimpleAction* action, GVariant*, gpointer data)
{
    auto* self = static_cast<GtkAppMenuBar*>(data);
    const auto command = static_cast<MenuCommand>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(action), commandKey)) - 1);
    if (command == MenuCommand::Terminate) {
        g_application_quit(G_APPLICATION(self->application_));
        return;
    }
    if (self->choose_) self->choose_(command);
}

void GtkAppMenuBar::onAbout(GSimpleAction*, GVariant*, gpointer data)
{
    static_cast<GtkAppMenuBar*>(data)->showAbout();
}

void GtkAppMenuBar::showAbout()
{
    if (about_ == nullptr) {
        about_ = gtk_about_dialog_new();
        GtkAboutDialog* about = GTK_ABOUT_DIALOG(about_);
        gtk_about_dialog_set_program_name(about, applicationName_.c_str());
        gtk_about_dialog_set_version(about, version_.c_str());
        // The application's icon, named after its id as an installed desktop entry's is; from
        // the build tree there is none, and a web browser's stands in rather than a broken image.
        const char* id = g_application_get_application_id(G_APPLICATION(application_));
        const bool ownIcon = id != nullptr && gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), id);
        gtk_about_dialog_set_logo_icon_name(about, ownIcon ? id : "web-browser");
        // One of the application's windows, so that the focus going to it and coming back is
        // no leaving of the application.
        gtk_window_set_application(GTK_WINDOW(about_), application_);
        // Closed, it is only hidden, to be shown again the next time.
        g_signal_connect(about_, "response", G_CALLBACK(onAboutResponse), nullptr);
        g_signal_connect(about_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    }
    const auto windows = applicationWindows(application_);
    gtk_window_set_transient_for(GTK_WINDOW(about_), windows.empty() ? nullptr : windows.front());
    gtk_window_present(GTK_WINDOW(about_));
}

// Hiding the application hides its window, as closing it does; it lives on in the tray.
void GtkAppMenuBar::onHide(GSimpleAction*, GVariant*, gpointer data)
{
    auto* self = static_cast<GtkAppMenuBar*>(data);
    for (GtkWindow* window : applicationWindows(self->application_)) gtk_widget_hide(GTK_WIDGET(window));
}

void GtkAppMenuBar::onShowAll(GSimpleAction*, GVariant*, gpointer data)
{
    auto* self = static_cast<GtkAppMenuBar*>(data);
    for (GtkWindow* window : applicationWindows(self->application_)) gtk_window_present(window);
}

} // namespace orvanta::gtk
