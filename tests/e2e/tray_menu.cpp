/*
 * Drives the application's tray item from outside by running gdbus and picking values out of the
 * text it prints. Each menu question starts at layout(), which fetches the whole menu anew; rows()
 * and toggleState() cut that text up with regular expressions, and row() and waitForRow() build on
 * rows(). Nothing is kept between calls, so an id for click() comes from an earlier reading of the
 * menu. Icon lookups take another way, through a helper program that prints one name and file per
 * line.
 */
#include "tray_menu.h"

#include <map>
#include <regex>
#include <sstream>

namespace e2e {

std::string busCall(const std::string& destination, const std::string& path, const std::vector<std::string>& method)
{
    std::vector<std::string> argv {"/usr/bin/gdbus", "call",          "--session", "--dest",
                                   destination,      "--object-path", path,        "--method"};
    argv.insert(argv.end(), method.begin(), method.end());
    return outputOf(argv, {}, 10s);
}

std::string trayItemProperty(const std::string& name)
{
    const std::string answer = busCall("app.orvanta.Desktop", TrayMenu::itemPath,
                                       {"org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name});
    std::smatch match;
    return std::regex_search(answer, match, std::regex("'([^']*)'")) ? match[1].str() : std::string();
}

std::vector<std::string> lookUpIcons(const std::vector<std::string>& names, const std::string& itemFolder,
                                     const std::string& dataFolders, bool itemFolderOnly)
{
    std::vector<std::string> argv {(buildDir() / "tests" / "orvanta-test-icon-lookup").string()};
    if (itemFolderOnly) argv.push_back("--only");
    if (!itemFolder.empty()) argv.insert(argv.end(), {"--path", itemFolder});
    argv.insert(argv.end(), names.begin(), names.end());
    // GTK's warnings about names it cannot find share the output: only the answers count.
    std::istringstream lines(outputOf(argv, {{"XDG_DATA_DIRS", dataFolders}}, 30s));
    std::map<std::string, std::string> found;
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) found[line.substr(0, tab)] = line.substr(tab + 1);
    }
    std::vector<std::string> files;
    // Indexing the map gives an empty text for a name without an answer, so the result keeps the
    // order and length of `names`, duplicates included.
    for (const auto& name : names) files.push_back(found[name]);
    return files;
}

std::string TrayMenu::layout(bool aboutToShow) const
{
    // Item 0 is the menu's root. This call goes first so that the layout read next includes what
    // the application changes on hearing it.
    if (aboutToShow) busCall("app.orvanta.Desktop", menuPath, {"com.canonical.dbusmenu.AboutToShow", "0"});
    return busCall("app.orvanta.Desktop", menuPath, {"com.canonical.dbusmenu.GetLayout", "0", "int32 -1", "@as []"});
}

std::vector<MenuRowSeen> TrayMenu::rows() const
{
    const std::string text = layout();
    std::vector<MenuRowSeen> rows;
    // Matches from an item's opening to its label without leaving its property braces: <(3,
    // {'label': <'Kontakte'> gives id 3 and "Kontakte". An item with no label, such as a
    // separator, yields no row.
    static const std::regex row(R"(<\((\d+), \{[^}]*'label': <'([^']*)'>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it) {
        rows.push_back({std::stoi((*it)[1]), (*it)[2]});
    }
    return rows;
}

std::optional<MenuRowSeen> TrayMenu::row(const std::string& label) const
{
    for (const auto& row : rows()) {
        if (row.label == label) return row;
    }
    return std::nullopt;
}

bool TrayMenu::waitForRow(const std::string& label) const
{
    return waitUntil([&] { return row(label).has_value(); });
}

std::optional<int> TrayMenu::toggleState(const std::string& label, bool aboutToShow) const
{
    const std::string text = layout(aboutToShow);
    // Takes the whole property dictionary, since the toggle state may stand before or after the
    // label.
    const std::regex row(R"(<\((\d+), \{([^}]*)\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string properties = (*it)[2];
        // The quotes are part of the search, so a label that is only a piece of a longer one does
        // not match.
        if (properties.find("'label': <'" + label + "'>") == std::string::npos) continue;
        std::smatch state;
        if (std::regex_search(properties, state, std::regex(R"('toggle-state': <(-?\d+)>)"))) {
            return std::stoi(state[1]);
        }
        // The row exists but exports no toggle state: it counts as unmarked, apart from the empty
        // result for no such row.
        return 0;
    }
    return std::nullopt;
}

void TrayMenu::click(int id) const
{
    busCall("app.orvanta.Desktop", menuPath,
            {"com.canonical.dbusmenu.Event", std::to_string(id), "clicked", "<int32 0>", "uint32 0"});
}

} // namespace e2e
