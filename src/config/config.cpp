#include "config/config.h"

#include "config/log_text.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <cstdlib>

#ifndef ORVANTA_VERSION
#define ORVANTA_VERSION ""
#endif

namespace orvanta {
namespace {

// Only an http or https address with a host can be fetched and loaded.
bool isServiceAddress(const Url& url)
{
    std::string scheme = url.scheme();
    for (char& c : scheme) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return (scheme == "http" || scheme == "https") && !url.host().empty();
}

Url defaultBase()
{
    static const Url url = *Url::parse(Config::defaultBaseUrl);
    return url;
}

} // namespace

Config::Config(const Settings& settings, const Environment& environment, Log* log)
    : settings_(settings)
    , environment_(environment)
    , log_(log)
{
}

Url Config::base() const
{
    const auto stored = settings::string(settings_, SettingsKey::baseUrl);
    if (!stored) return defaultBase();
    // Every service address is resolved on the base and fetched or loaded over HTTP, so a
    // relative reference, another scheme or an address without a host would leave the window
    // blank and hand the HTTP client requests it cannot send.
    if (auto url = Url::parse(*stored); url && isServiceAddress(*url)) {
        // A bad value stored again after a good one is named again.
        const std::lock_guard lock(rejectedLock_);
        rejected_.reset();
        return *url;
    }
    reportUnused(*stored);
    return defaultBase();
}

void Config::reportUnused(const std::string& stored) const
{
    if (log_ == nullptr) return;
    {
        const std::lock_guard lock(rejectedLock_);
        if (rejected_ == stored) return;
        rejected_ = stored;
    }
    // Shortened and on one line, and quoted as JSON, so that a value of blanks still shows.
    const std::string value =
        nlohmann::json(logText(stored)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    log_->line("Orvanta: Einstellung \"" + std::string(SettingsKey::baseUrl) +
               "\" ist keine http- oder https-Adresse mit Host und gilt nicht: " + value + "; es gilt " +
               std::string(defaultBaseUrl));
}

std::string Config::serviceHost() const
{
    const Url current = base();
    return current.host().empty() ? defaultBase().host() : current.host();
}

Url Config::url(std::string_view path, const QueryPairs& query) const
{
    std::string joined;
    for (size_t i = 0; i < query.size(); ++i) {
        const auto& [name, value] = query[i];
        if (i > 0) joined += '&';
        joined += name;
        joined += '=';
        joined += percentEncode(value);
    }
    // The path is resolved on its own and the pairs appended as written, because names go out
    // unencoded and need not be valid in a strict URL grammar.
    auto resolved = base().resolve(path);
    // Paths are the callers' own literals, so one that does not resolve is a programming error.
    if (!resolved) {
        assert(false && "Config::url was given a path that does not form a URL");
        std::abort();
    }
    return resolved->withQuery(joined);
}

std::string Config::version()
{
    const std::string_view compiled = ORVANTA_VERSION;
    return compiled.empty() ? std::string("0") : std::string(compiled);
}

Language Config::language() const
{
    return languageFor(environment_.preferredLanguages());
}

std::filesystem::path Config::systemDownloads() const
{
    if (auto folder = environment_.downloadsFolder(); folder && !folder->empty()) return *folder;
    return environment_.homeFolder() / "Downloads";
}

std::filesystem::path Config::downloadDir() const
{
    if (const auto stored = settings::string(settings_, SettingsKey::downloadDir)) {
        std::error_code error;
        const auto folder = environment_.pathFromText(*stored);
        if (!stored->empty() && std::filesystem::is_directory(folder, error)) return folder;
    }
    return systemDownloads();
}

bool Config::downloadAsk() const
{
    return settings::boolObject(settings_, SettingsKey::downloadAsk, true);
}

} // namespace orvanta
