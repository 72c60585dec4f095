#pragma once

#include "config/language.h"
#include "config/url.h"
#include "ports/environment.h"
#include "ports/log.h"
#include "ports/settings.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

// Which service the application talks to, how its addresses are built, which version this is,
// which language the user reads and where downloads go. Config keeps no state of its own: every
// read goes to the stored settings and the session anew, so a setting changed while the
// application runs applies at the next use. The application makes one at start from the
// platform's stores and hands it to the objects that need it.
class Config {
public:
    using QueryPairs = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::string_view defaultBaseUrl = "https://workspace.orvanta.example";

    static constexpr std::array<std::string_view, 3> authPaths = {
        "/auth/google/start",
        "/auth/microsoft/start",
        "/auth/google/workspace",
    };

    // The user settings and the session it reads, and the log that hears of a setting that is not
    // used (none: nobody hears). All must outlive the Config. The roles that store settings or
    // ask the session themselves are handed those, not the Config.
    Config(const Settings& settings, const Environment& environment, Log* log = nullptr);

    // "BaseURL" when it is an http or https URL with a host that parses unchanged, the default
    // otherwise. A stored text that is not used is named in the log, once until it changes.
    Url base() const;
    // The host of `base`, or of the default base URL when the base has none.
    std::string serviceHost() const;
    // The path with "?" and the pairs (names as given, values percent-encoded), resolved against `base`.
    Url url(std::string_view path, const QueryPairs& query) const;

    static std::string version();
    // The language the user reads, from the session's preferred languages.
    Language language() const;
    std::filesystem::path downloadDir() const;
    std::filesystem::path systemDownloads() const;
    bool downloadAsk() const;

private:
    void reportUnused(const std::string& stored) const;

    const Settings& settings_;
    const Environment& environment_;
    Log* log_;
    // The last stored base URL named in the log as not used, so that reading it on every use
    // does not repeat the line.
    mutable std::mutex rejectedLock_;
    mutable std::optional<std::string> rejected_;
};

} // namespace orvanta
