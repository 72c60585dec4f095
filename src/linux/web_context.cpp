// The engine's context, sized for one site in one web view. The engine's defaults are those of a
// browser: many sites, tabs and a back/forward cache. Here they would only hold memory the
// workspace never reads again.
#include "linux/web_context.h"

#include <string>

namespace orvanta::gtk {
namespace {

// Memory limits, in MB, above which a process gives back its caches (at a third of the limit)
// and then everything it can rebuild (at half of it). No process is ever ended for its memory:
// that would take the user's open page with it. The engine measures every 30 seconds, its
// default, so that an idle application stays idle.
constexpr unsigned webProcessLimit = 512;
constexpr unsigned networkProcessLimit = 128;

WebKitMemoryPressureSettings* pressureSettings(unsigned limit)
{
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, limit);
    return settings;
}

} // namespace

WebKitWebContext* makeWebContext(const WebDataFolders& folders, bool sandboxed)
{
    // The network process reads its settings when it starts, which is with the first load.
    WebKitMemoryPressureSettings* network = pressureSettings(networkProcessLimit);
    webkit_website_data_manager_set_memory_pressure_settings(network);
    webkit_memory_pressure_settings_free(network);

    const std::string data = folders.data.string();
    const std::string cache = folders.cache.string();
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                        "base-cache-directory", cache.c_str(), nullptr);
    const std::string cookies = (folders.data / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

    WebKitMemoryPressureSettings* web = pressureSettings(webProcessLimit);
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                                    "memory-pressure-settings", web, nullptr));
    webkit_memory_pressure_settings_free(web);
    g_object_unref(manager);

    // The pages come from a remote service and are shown all day: their process sees the
    // system's libraries and fonts but nothing of the user's files, and the session bus only
    // through the engine's filtering proxy. Nothing of the user's is added to what it sees:
    // a file chosen for an upload is the engine's own grant, and downloads are written by the
    // network process, which stays outside. It must be set before the first web process starts.
    webkit_web_context_set_sandbox_enabled(context, sandboxed);

    // A browser's model keeps resources of pages long left and whole pages for going back. One
    // site's pages share their resources, which the disk cache keeps as the web's caching rules
    // say; the document browser's smaller memory caches are enough for them.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    return context;
}

} // namespace orvanta::gtk
