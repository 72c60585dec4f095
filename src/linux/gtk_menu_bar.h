#pragma once

#include "ports/menu_bar.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace orvanta::gtk {

// The main menu bar as a menu model of the GtkApplication: GTK shows it at the top of every
// application window, or hands it to the desktop's global menu where there is one. The
// delegate's commands are application actions ("app.openInbox"). Of the standard actions, those
// of the application are its own ("app.about", "app.hide"); those of a window and of what has
// its focus belong to each application window ("win.copy", "win.close"), so that in a dialog,
// which is no application window, the keys of a text field stay the field's.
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
    static void addWindowActions(GtkWindow* window);
    void showAbout();

    static void onWindowAdded(GtkApplication*, GtkWindow* window, gpointer self);
    static void onDelegateAction(GSimpleAction* action, GVariant*, gpointer self);
    static void onAbout(GSimpleAction*, GVariant*, gpointer self);
    static void onHide(GSimpleAction*, GVariant*, gpointer self);
    static void onShowAll(GSimpleAction*, GVariant*, gpointer self);

    GtkApplication* application_;
    std::function<void(MenuCommand)> choose_;
    std::string applicationName_;
    std::string version_;
    // Made when first asked for, then shown again and again.
    GtkWidget* about_ = nullptr;
    bool installed_ = false;
};

} // namespace orvanta::gtk
