#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

namespace orvanta::gtk {

// Where the web view keeps its persistent data: cookies, storage and caches survive restarts.
struct WebDataFolders {
    std::filesystem::path data;
    std::filesystem::path cache;
};

// The engine's context for the one web view of a single-site application: its website data in
// `folders`, caches and memory limits sized for one site rather than for a browser, and its web
// processes in the engine's sandbox when `sandboxed`.
WebKitWebContext* makeWebContext(const WebDataFolders& folders, bool sandboxed);

} // namespace orvanta::gtk
