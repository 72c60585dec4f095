#include "linux/gnome_custom_keybindings.h"

#include "app/desktop_keybindings.h"
#include "linux/gtk_keys.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

namespace orvanta::gtk {
namespace {

constexpr const char* mediaKeysSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* customSchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* listKey = "custom-keybindings";
// The settings whose keybindings the desktop's shell, its window manager and its settings daemon
// act on themselves.
constexpr const char* desktopSchemas[] = {"org.gnome.desktop.wm.keybindings", "org.gnome.shell.keybindings",
                                          "org.gnome.mutter.keybindings", "org.gnome.mutter.wayland.keybindings",
                                          mediaKeysSchema};
// More custom keybindings than anyone keeps: the rest of a longer list is not looked at.
constexpr size_t mostCustomKeybindings = 1000;
// More combinations for one key than a desktop gives it.
constexpr size_t mostCombinationsPerKey = 32;

// The installed schema `id`, or nothing (a reference the caller gives back).
GSettingsSchema* schemaNamed(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source != nullptr ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
}

// The combination that `accelerator` names, as GTK reads it ("<Primary>" and "<Control>" are the
// same modifier); nothing for an empty or unreadable one, or one with modifiers a combination of
// ours never has.
std::optional<KeyCombination> combinationOf(const gchar* accelerator)
{
    guint keyval = 0;
    GdkModifierType modifiers {};
    gtk_accelerator_parse(accelerator, &keyval, &modifiers);
    if (keyval == 0) return std::nullopt;
    constexpr guint ours = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK;
    if ((modifiers & ~ours) != 0) return std::nullopt;
    const gchar* name = gdk_keyval_name(gdk_keyval_to_lower(keyval));
    if (name == nullptr) return std::nullopt;
    return KeyCombination {name, (modifiers & GDK_CONTROL_MASK) != 0, (modifiers & GDK_MOD1_MASK) != 0,
                           (modifiers & GDK_SHIFT_MASK) != 0, (modifiers & GDK_SUPER_MASK) != 0};
}

void addCombination(std::vector<DesktopKeybinding>& out, const std::string& holder, const gchar* accelerator)
{
    if (accelerator == nullptr) return;
    if (auto keys = combinationOf(accelerator)) out.push_back({holder, std::move(*keys)});
}

// Every combination of the keys of `schemaId` that hold keybindings: lists of accelerators, or
// one accelerator.
void addDesktopKeybindings(std::vector<DesktopKeybinding>& out, const char* schemaId)
{
    GSettingsSchema* schema = schemaNamed(schemaId);
    if (schema == nullptr) return;
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    gchar** keys = g_settings_schema_list_keys(schema);
    for (gchar** key = keys; *key != nullptr; ++key) {
        if (g_str_equal(*key, listKey)) continue;
        GSettingsSchemaKey* described = g_settings_schema_get_key(schema, *key);
        const GVariantType* type = g_settings_schema_key_get_value_type(described);
        const std::string holder = std::string(schemaId) + " " + *key;
        if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY)) {
            gchar** values = g_settings_get_strv(settings, *key);
            for (size_t i = 0; values[i] != nullptr && i < mostCombinationsPerKey; ++i) {
                addCombination(out, holder, values[i]);
            }
            g_strfreev(values);
        } else if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
            gchar* value = g_settings_get_string(settings, *key);
            addCombination(out, holder, value);
            g_free(value);
        }
        g_settings_schema_key_unref(described);
    }
    g_strfreev(keys);
    g_object_unref(settings);
    g_settings_schema_unref(schema);
}

// Whether GSettings takes `path` as a folder of a relocatable schema: it aborts the process on
// any other.
bool usableFolder(const std::string& path)
{
    return path.size() > 1 && path.front() == '/' && path.back() == '/' && path.find("//") == std::string::npos;
}

std::vector<std::string> listOf(GSettings* mediaKeys)
{
    std::vector<std::string> list;
    gchar** paths = g_settings_get_strv(mediaKeys, listKey);
    for (size_t i = 0; paths[i] != nullptr; ++i) list.emplace_back(paths[i]);
    g_strfreev(paths);
    return list;
}

void writeList(GSettings* mediaKeys, const std::vector<std::string>& list)
{
    std::vector<const gchar*> paths;
    for (const auto& path : list) paths.push_back(path.c_str());
    paths.push_back(nullptr);
    g_settings_set_strv(mediaKeys, listKey, paths.data());
}

// The user's other custom keybindings, named by their names (or, without one, by their folders).
void addCustomKeybindings(std::vector<DesktopKeybinding>& out, GSettingsSchema* schema,
                          const std::vector<std::string>& list, const std::string& own)
{
    size_t seen = 0;
    for (const auto& path : list) {
        if (path == own || !usableFolder(path)) continue;
        if (++seen > mostCustomKeybindings) break;
        GSettings* entry = g_settings_new_full(schema, nullptr, path.c_str());
        gchar* name = g_settings_get_string(entry, "name");
        gchar* binding = g_settings_get_string(entry, "binding");
        addCombination(out, *name != '\0' ? std::string(name) : path, binding);
        g_free(binding);
        g_free(name);
        g_object_unref(entry);
    }
}

// Whether the portal backend that `file` describes is one for GNOME (GNOME's own, or one that
// names GNOME among the desktops it is used in) and offers global shortcuts.
bool backendOffersGlobalShortcutsToGnome(const std::filesystem::path& file)
{
    GKeyFile* keys = g_key_file_new();
    bool offers = false;
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar** interfaces = g_key_file_get_string_list(keys, "portal", "Interfaces", nullptr, nullptr);
        gchar** useIn = g_key_file_get_string_list(keys, "portal", "UseIn", nullptr, nullptr);
        const bool forGnome =
            file.filename() == "gnome.portal" || (useIn != nullptr && g_strv_contains(useIn, "gnome"));
        offers = forGnome && interfaces != nullptr &&
            g_strv_contains(interfaces, "org.freedesktop.impl.portal.GlobalShortcuts");
        g_strfreev(useIn);
        g_strfreev(interfaces);
    }
    g_key_file_free(keys);
    return offers;
}

} // namespace

// Our entry, in the list while the binding lives.
class GnomeCustomKeybindings::Binding final : public ShortcutBinding {
public:
    Binding(GSettings* mediaKeys, GSettings* entry, std::string path)
        : mediaKeys_(mediaKeys)
        , entry_(entry)
        , path_(std::move(path))
    {
    }
    ~Binding() override
    {
        // Out of the list first, so that the desktop never sees an entry of ours half gone.
        writeList(mediaKeys_, withoutOwnKeybinding(listOf(mediaKeys_), path_));
        for (const char* key : {"name", "command", "binding"}) g_settings_reset(entry_, key);
        // The application may be on its way out: the writes must have left before it ends.
        g_settings_sync();
        g_object_unref(entry_);
        g_object_unref(mediaKeys_);
    }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

private:
    GSettings* mediaKeys_;
    GSettings* entry_;
    std::string path_;
};

GnomeCustomKeybindings::GnomeCustomKeybindings(std::filesystem::path program, Log& log)
    : program_(std::move(program))
    , log_(log)
{
}

bool GnomeCustomKeybindings::available()
{
    bool found = true;
    for (const char* id : {mediaKeysSchema, customSchema}) {
        GSettingsSchema* schema = schemaNamed(id);
        found = found && schema != nullptr && (id != mediaKeysSchema || g_settings_schema_has_key(schema, listKey));
        if (schema != nullptr) g_settings_schema_unref(schema);
    }
    return found;
}

std::unique_ptr<ShortcutBinding> GnomeCustomKeybindings::bind(const ShortcutRequest& request, std::function<void()>)
{
    if (program_.empty() || !available()) return nullptr;
    const std::string own = ownKeybindingPath(request.id);
    const std::string accelerator = desktopAccelerator(request.keys, keysymName(request.keys));
    const auto ours = combinationOf(accelerator.c_str());
    if (!ours) return nullptr;

    GSettingsSchema* schema = schemaNamed(customSchema);
    GSettings* mediaKeys = g_settings_new(mediaKeysSchema);
    const std::vector<std::string> list = listOf(mediaKeys);
    std::vector<DesktopKeybinding> others;
    for (const char* id : desktopSchemas) addDesktopKeybindings(others, id);
    addCustomKeybindings(others, schema, list, own);
    if (const auto holder = keybindingHolder(*ours, others)) {
        log_.line(keybindingHeldLine(accelerator, *holder));
        g_object_unref(mediaKeys);
        g_settings_schema_unref(schema);
        return nullptr;
    }

    // The entry first and then the list, so that the desktop finds it complete once it is named.
    // A stale entry of a killed run has the same folder and is written over.
    GSettings* entry = g_settings_new_full(schema, nullptr, own.c_str());
    g_settings_schema_unref(schema);
    gchar* quoted = g_shell_quote(program_.c_str());
    g_settings_set_string(entry, "name", request.description.c_str());
    g_settings_set_string(entry, "command", openCommandLine(quoted).c_str());
    g_settings_set_string(entry, "binding", accelerator.c_str());
    g_free(quoted);
    writeList(mediaKeys, withOwnKeybinding(list, own));
    return std::make_unique<Binding>(mediaKeys, entry, own);
}

bool gnomePortalOffersGlobalShortcuts()
{
    // Where the desktop portal looks for its backends: the folder its variable names, or the
    // system's data folders.
    std::vector<std::filesystem::path> folders;
    if (const gchar* named = g_getenv("XDG_DESKTOP_PORTAL_DIR"); named != nullptr && *named != '\0') {
        folders.emplace_back(named);
    } else {
        for (const gchar* const* data = g_get_system_data_dirs(); *data != nullptr; ++data) {
            folders.push_back(std::filesystem::path(*data) / "xdg-desktop-portal" / "portals");
        }
    }
    for (const auto& portals : folders) {
        GDir* dir = g_dir_open(portals.c_str(), 0, nullptr);
        if (dir == nullptr) continue;
        bool offers = false;
        for (const gchar* name = g_dir_read_name(dir); name != nullptr && !offers; name = g_dir_read_name(dir)) {
            if (g_str_has_suffix(name, ".portal")) offers = backendOffersGlobalShortcutsToGnome(portals / name);
        }
        g_dir_close(dir);
        if (offers) return true;
    }
    return false;
}

} // namespace orvanta::gtk
