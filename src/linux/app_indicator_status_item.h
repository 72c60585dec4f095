#pragma once

#include "linux/activation_tokens.h"
#include "ports/status_item.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>

typedef struct _AppIndicator AppIndicator;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace orvanta::gtk {

// The tray item as a StatusNotifierItem (libayatana-appindicator3) with its menu exported over
// dbusmenu. The exported menu has no indentation and no tool tips: indented rows lead with em
// spaces, and a row's tool tip reaches only a host that shows the menu in this process.
class AppIndicatorStatusItem final : public StatusItem {
public:
    // `iconFolder`: an icon theme folder of the application's own, for running from the build
    // tree; empty to find the icons in the installed theme.
    explicit AppIndicatorStatusItem(std::filesystem::path iconFolder);
    ~AppIndicatorStatusItem() override;
    AppIndicatorStatusItem(const AppIndicatorStatusItem&) = delete;
    AppIndicatorStatusItem& operator=(const AppIndicatorStatusItem&) = delete;

    void setDelegate(std::weak_ptr<StatusItemDelegate> delegate) override;
    void setIcon(const std::string& iconName, const std::string& accessibleName) override;
    void setLabel(const std::string& label) override;
    void setMenu(const std::vector<MenuRow>& rows) override;
    void show() override;

private:
    void create();
    static void onRowActivated(GtkMenuItem* item, gpointer data);
    static gboolean onAboutToShow(DbusmenuMenuitem* root, gpointer data);

    std::filesystem::path iconFolder_;
    AppIndicator* indicator_ = nullptr;
    GtkWidget* menu_ = nullptr;
    std::weak_ptr<StatusItemDelegate> delegate_;
    std::vector<MenuRow> rows_;
    std::unique_ptr<ActivationTokens> tokens_;
};

} // namespace orvanta::gtk
