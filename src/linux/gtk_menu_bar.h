#pragma once

#include "linux/gtk_about_box.h"
#include "ports/menu_bar.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace orvanta::gtk {

// The main menu bar as a menu model of the GtkApplication: GTK shows it at the top of every
// application window, or hands it to the desktop's global menu where there is one. The
// delegate's commands are application actions ("app.openInbox"), quitting among them. Of the
// standard actions, those of the application are its own ("app.about", "app.hide"); those of a
// window and of what has its focus belong to each application window ("win.copy", "win.close"),
// so that in a dialog, which is no application window, the keys of a text field stay the field's.
// An entry the model greys has its action disabled. The model's rendering, the editing of the
// focus, the window actions and the about box are each a file of their own.
class GtkAppMenuBar final : public MenuBar {
public:
    explicit GtkAppMenuBar(GtkApplication* application);
    ~GtkAppMenuBar() override;
    GtkAppMenuBar(const GtkAppMenuBar&) = delete;
    GtkAppMenuBar& operator=(const GtkAppMenuBar&) = delete;

    void install(const MenuBarModel& model, std::function<void(MenuCommand)> choose) override;

private:
    void addApplicationActions(const MenuBarModel& model);
    void addDelegateAction(MenuCommand command);
    void addWindowActions(GtkWindow* window);
    // Disables the actions of the greyed entries among those of `map`, named with `scope`.
    void disableGreyed(GActionMap* map, const std::string& scope);

    static void onWindowAdded(GtkApplication*, GtkWindow* window, gpointer self);
    static void onDelegateAction(GSimpleAction* action, GVariant*, gpointer self);
    static void onAbout(GSimpleAction*, GVariant*, gpointer self);
    static void onHide(GSimpleAction*, GVariant*, gpointer self);
    static void onShowAll(GSimpleAction*, GVariant*, gpointer self);

    GtkApplication* application_;
    std::function<void(MenuCommand)> choose_;
    GtkAboutBox about_;
    // The detailed actions of the entries the model greys ("app.hideOthers").
    std::vector<std::string> greyed_;
    bool installed_ = false;
};

} // namespace orvanta::gtk
