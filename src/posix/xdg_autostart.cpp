#include "posix/xdg_autostart.h"

#include "posix/atomic_file.h"
#include "posix/desktop_entry_template.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace orvanta::posix {
namespace {

constexpr std::string_view executablePlaceholder = "@ORVANTA_BINARY@";
constexpr std::string_view busActivated = "\nDBusActivatable=true\n";
constexpr std::string_view execStarted = "\nDBusActivatable=false\n";
constexpr std::string_view entryGroup = "Desktop Entry";

std::string systemText(int error)
{
    return std::system_category().message(error);
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

XdgAutostart::XdgAutostart(std::filesystem::path entryFile, std::string entryText)
    : entryFile_(std::move(entryFile))
    , entryText_(std::move(entryText))
{
}

bool XdgAutostart::isEnabled() const
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(entryFile_, error)) return false;
    std::ifstream in(entryFile_);
    if (!in) return false;

    // Only the keys of the main group count; other groups (such as actions) may repeat names.
    std::string group;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            const auto close = text.find(']');
            group = std::string(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            continue;
        }
        if (group != entryGroup) continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(text.substr(0, equals));
        const std::string_view value = trimmed(text.substr(equals + 1));
        if (key == "Hidden" && value == "true") return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
    }
    return true;
}

LoginItemFailure XdgAutostart::enable()
{
    const auto folder = entryFile_.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return error.message();

    // Written beside the entry and renamed onto it, so the desktop never reads half an entry.
    return replaceAtomically(entryFile_, entryText_, {".", 0644, nullptr});
}

LoginItemFailure XdgAutostart::disable()
{
    if (::unlink(entryFile_.c_str()) != 0 && errno != ENOENT) return systemText(errno);
    return std::nullopt;
}

std::string execArgument(std::string_view argument)
{
    // The Exec key's reserved characters need the argument quoted, and inside quotes these four
    // need a backslash.
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#`()";
    std::string quoted;
    if (argument.find_first_of(reserved) == std::string_view::npos) {
        quoted = argument;
    } else {
        quoted = "\"";
        for (const char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    // Then the escapes of every string value, and "%" doubled so it is no field code.
    std::string out;
    for (const char c : quoted) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '%': out += "%%"; break;
        default: out += c;
        }
    }
    return out;
}

std::string autostartEntry(const std::filesystem::path& executable)
{
    std::string entry = desktopEntryTemplate;
    const auto at = entry.find(executablePlaceholder);
    if (at != std::string::npos) entry.replace(at, executablePlaceholder.size(), execArgument(executable.native()));
    // A session that starts a bus-activatable entry asks the bus instead of running Exec, and the
    // bus knows only an installed program. The login start is for this very program, which may
    // be a build tree's or one unpacked elsewhere, so it is started by its path.
    const auto activatable = entry.find(busActivated);
    if (activatable != std::string::npos) entry.replace(activatable, busActivated.size(), execStarted);
    if (!entry.empty() && entry.back() != '\n') entry += '\n';
    entry += "X-GNOME-Autostart-enabled=true\n";
    return entry;
}

} // namespace orvanta::posix
