#include "linux/app_indicator_status_item.h"

#include "linux/gtk_app_shell.h"

#include <libayatana-appindicator/app-indicator.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

namespace orvanta::gtk {
namespace {

// The exported menu knows no indentation, so an indented row leads with em spaces instead.
constexpr const char* emSpace = "\u2003";
constexpr int emSpacesPerStep = 2;
constexpr const char* rowIndexKey = "orvanta-row";
// Where the library exports the item: its id with the dots made underscores.
constexpr const char* itemPath = "/org/ayatana/NotificationItem/app_orvanta_Desktop";

std::string indented(const MenuRow& row)
{
    std::string title;
    for (int i = 0; i < row.indentation * emSpacesPerStep; ++i) title += emSpace;
    return title + row.title;
}

} // namespace

AppIndicatorStatusItem::AppIndicatorStatusItem(std::filesystem::path iconFolder)
    : iconFolder_(std::move(iconFolder))
{
}

// The item and its menu are made on first use, once the application has started the toolkit.
void AppIndicatorStatusItem::create()
{
    if (indicator_ != nullptr) return;
    // Without a tray host the library would fall back to an old-style tray icon: a second
    // top-level window under the application's title, which window lists and the tests would take
    // for the application's own. The item waits for a tray host instead.
    auto* indicatorClass = static_cast<AppIndicatorClass*>(g_type_class_ref(APP_INDICATOR_TYPE));
    indicatorClass->fallback = nullptr;
    indicatorClass->unfallback = nullptr;
    indicator_ =
        app_indicator_new(applicationId, "orvanta-tray-full-symbolic", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    tokens_ = std::make_unique<ActivationTokens>(itemPath);
    menu_ = gtk_menu_new();
    g_object_ref_sink(menu_);
    if (!iconFolder_.empty()) app_indicator_set_icon_theme_path(indicator_, iconFolder_.c_str());
    app_indicator_set_title(indicator_, "Orvanta");
    // One menu for the item's whole life, its rows replaced in place, so the exported menu and a
    // host that holds it stay the same object.
    app_indicator_set_menu(indicator_, GTK_MENU(menu_));
    DbusmenuServer* server = nullptr;
    g_object_get(indicator_, "dbus-menu-server", &server, nullptr);
    DbusmenuMenuitem* root = nullptr;
    if (server != nullptr) g_object_get(server, DBUSMENU_SERVER_PROP_ROOT_NODE, &root, nullptr);
    // Hosts that say when they are about to show the menu get rows of that moment; without the
    // exported root the rows are still set after every change, so the menu is never stale.
    if (root != nullptr) {
        g_signal_connect(root, DBUSMENU_MENUITEM_SIGNAL_ABOUT_TO_SHOW, G_CALLBACK(onAboutToShow), this);
        g_object_unref(root);
    } else {
        g_warning("The status menu is exported without its root; it is updated on every change only");
    }
    if (server != nullptr) g_object_unref(server);
}

AppIndicatorStatusItem::~AppIndicatorStatusItem()
{
    if (indicator_ == nullptr) return;
    g_object_unref(indicator_);
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
}

void AppIndicatorStatusItem::setDelegate(std::weak_ptr<StatusItemDelegate> delegate)
{
    delegate_ = std::move(delegate);
}

void AppIndicatorStatusItem::setIcon(const std::string& iconName, const std::string& accessibleName)
{
    create();
    app_indicator_set_icon_full(indicator_, iconName.c_str(), accessibleName.c_str());
}

void AppIndicatorStatusItem::setLabel(const std::string& label)
{
    create();
    // The guide is the widest text the label takes, so the panel keeps its room as it changes.
    app_indicator_set_label(indicator_, label.c_str(), label.c_str());
}

void AppIndicatorStatusItem::setMenu(const std::vector<MenuRow>& rows)
{
    create();
    rows_ = rows;
    GList* old = gtk_container_get_children(GTK_CONTAINER(menu_));
    for (GList* item = old; item != nullptr; item = item->next) gtk_widget_destroy(GTK_WIDGET(item->data));
    g_list_free(old);
    for (size_t index = 0; index < rows_.size(); ++index) {
        const MenuRow& row = rows_[index];
        GtkWidget* item = nullptr;
        if (row.separator) {
            item = gtk_separator_menu_item_new();
        } else if (row.checked) {
            item = gtk_check_menu_item_new_with_label(indented(row).c_str());
            // Set before the row listens, since setting a check item's state activates it.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), *row.checked);
        } else {
            item = gtk_menu_item_new_with_label(indented(row).c_str());
        }
        if (!row.separator) {
            gtk_widget_set_sensitive(item, row.enabled);
            // Shown by a host that draws this very menu; the exported menu does not carry it.
            if (!row.toolTip.empty()) gtk_widget_set_tooltip_text(item, row.toolTip.c_str());
            g_object_set_data(G_OBJECT(item), rowIndexKey, GSIZE_TO_POINTER(index));
            g_signal_connect(item, "activate", G_CALLBACK(onRowActivated), this);
        }
        gtk_widget_show(item);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    }
}

void AppIndicatorStatusItem::show()
{
    create();
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
}

void AppIndicatorStatusItem::onRowActivated(GtkMenuItem* item, gpointer data)
{
    auto* self = static_cast<AppIndicatorStatusItem*>(data);
    const size_t index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(item), rowIndexKey));
    if (index >= self->rows_.size()) return;
    // A copy: carrying out the action may set the rows anew.
    const MenuAction action = self->rows_[index].action;
    // A window the row brings forward is presented with the host's token, within this call; a
    // row that presents none leaves no token behind for a later window.
    const auto token = self->tokens_ ? self->tokens_->take() : std::nullopt;
    if (token) ActivationTokens::presentNextWith(*token);
    if (auto delegate = self->delegate_.lock()) delegate->statusMenuDidChoose(action);
    if (token) ActivationTokens::forgetUnused();
}

gboolean AppIndicatorStatusItem::onAboutToShow(DbusmenuMenuitem*, gpointer data)
{
    auto* self = static_cast<AppIndicatorStatusItem*>(data);
    if (auto delegate = self->delegate_.lock()) delegate->statusMenuNeedsUpdate();
    return FALSE;
}

} // namespace orvanta::gtk
