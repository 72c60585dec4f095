#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::posix {

// The temporary a replacement is written to is named after the file: its name, an infix of the
// writer's choice, and this many letters and digits that make it unique.
inline constexpr std::size_t temporaryRandomChars = 6;

struct AtomicReplacement {
    // Between the file's name and the random letters of its temporary's.
    std::string_view temporaryInfix;
    // The permissions the new file has, whatever the process's umask.
    mode_t mode = 0600;
    // Called once the temporary is complete and synced, just before it takes the file's place;
    // false (with errno telling why, when it can) stops the replacement there.
    std::function<bool()> beforeReplace;
};

// Replaces `file` with `text` as one step: a reader sees the old contents or the new, never part
// of them, and after a crash the file holds one or the other. Nothing on success; otherwise the
// system's reason for the first step that failed, and neither the file nor any temporary has
// changed.
std::optional<std::string> replaceAtomically(const std::filesystem::path& file, std::string_view text,
                                             const AtomicReplacement& how);

} // namespace orvanta::posix
