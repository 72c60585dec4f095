/*
 * Works out the user's base folders from the environment afresh on each call and appends the
 * application's own file names; nothing here creates a folder or checks that a file exists.
 */
#include "posix/xdg_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace orvanta::posix::xdg {
namespace {

// The variable's value when it is set to an absolute path; relative ones are invalid by the rules.
std::filesystem::path fromVariable(const char* name, const std::filesystem::path& fallback)
{
    const char* value = std::getenv(name);
    // A relative or empty value counts as unset: "/data/cfg" is taken as it is, "cfg" yields the
    // fallback.
    if (value != nullptr && value[0] == '/') return value;
    return fallback;
}

} // namespace

std::filesystem::path home()
{
    // An empty HOME would turn ".config" into a path relative to the working directory, so the
    // password database is asked next, then the root.
    if (const char* value = std::getenv("HOME"); value != nullptr && value[0] != '\0') return value;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::filesystem::path configHome()
{
    return fromVariable("XDG_CONFIG_HOME", home() / ".config");
}
std::filesystem::path dataHome()
{
    return fromVariable("XDG_DATA_HOME", home() / ".local/share");
}
std::filesystem::path cacheHome()
{
    return fromVariable("XDG_CACHE_HOME", home() / ".cache");
}
std::filesystem::path stateHome()
{
    return fromVariable("XDG_STATE_HOME", home() / ".local/state");
}

std::filesystem::path settingsFile()
{
    return configHome() / "orvanta" / "defaults.json";
}
std::filesystem::path windowStateFile()
{
    return stateHome() / "orvanta" / "window.json";
}
std::filesystem::path contactsAccessFile()
{
    return stateHome() / "orvanta" / "contacts-access.json";
}

} // namespace orvanta::posix::xdg
