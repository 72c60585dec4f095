#pragma once

#include "config/language.h"
#include "config/url.h"
#include "ports/environment.h"
#include "ports/settings.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Which service the application talks to, how its addresses are built, which version this is,
// which language the user reads and where downloads go. Config keeps no state of its own: every
// read goes to the stored settings and the session anew, so a setting changed while the
// application runs applies at the next use.
namespace orvanta::Config {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::string_view defaultBaseUrl = "https://workspace.orvanta.example";

inline constexpr std::array<std::string_view, 3> authPaths = {
    "/auth/google/start",
    "/auth/microsoft/start",
    "/auth/google/workspace",
};

// The process's stores and environment, as the platform provides them: the user settings, the
// window's remembered state and the session. Set once at start (and by tests); all must outlive
// every use. Everything in the application reaches them here, and only here.
void bind(Settings& settings, Settings& windowState, Environment& environment);
Settings& settings();
Settings& windowState();
Environment& environment();

// "BaseURL" when it is an absolute URL that parses unchanged, the default otherwise.
Url base();
// The host of `base`, or of the default base URL when the base has none.
std::string serviceHost();
// The path with "?" and the pairs (names as given, values percent-encoded), resolved against `base`.
Url url(std::string_view path, const QueryPairs& query);

std::string version();
// The language the user reads, from the session's preferred languages.
Language language();
std::filesystem::path downloadDir();
std::filesystem::path systemDownloads();
bool downloadAsk();

} // namespace orvanta::Config
