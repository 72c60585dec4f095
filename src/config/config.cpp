#include "config/config.h"

#include "config/settings_keys.h"
#include "config/settings_values.h"

#include <cassert>
#include <cstdlib>

#ifndef ORVANTA_VERSION
#define ORVANTA_VERSION ""
#endif

namespace orvanta {
namespace {

Url defaultBase()
{
    static const Url url = *Url::parse(Config::defaultBaseUrl);
    return url;
}

} // namespace

Config::Config(Settings& settings, Settings& windowState, Environment& environment)
    : settings_(settings)
    , windowState_(windowState)
    , environment_(environment)
{
}

Url Config::base() const
{
    // A relative reference would leave every service address unresolvable, so only an absolute
    // URL replaces the default.
    if (const auto stored = settings::string(settings(), SettingsKey::baseUrl)) {
        if (auto url = Url::parse(*stored)) return *url;
    }
    return defaultBase();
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
    return languageFor(environment().preferredLanguages());
}

std::filesystem::path Config::systemDownloads() const
{
    if (auto folder = environment().downloadsFolder(); folder && !folder->empty()) return *folder;
    return environment().homeFolder() / "Downloads";
}

std::filesystem::path Config::downloadDir() const
{
    if (const auto stored = settings::string(settings(), SettingsKey::downloadDir)) {
        std::error_code error;
        const auto folder = environment().pathFromText(*stored);
        if (!stored->empty() && std::filesystem::is_directory(folder, error)) return folder;
    }
    return systemDownloads();
}

bool Config::downloadAsk() const
{
    return settings::boolObject(settings(), SettingsKey::downloadAsk, true);
}

} // namespace orvanta
