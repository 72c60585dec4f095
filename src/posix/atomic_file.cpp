#include "posix/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvanta::posix {
namespace {

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The rename is only lasting once the folder that holds the names is synced too. A folder that
// cannot be synced leaves the file replaced all the same, so its failure is no failure of the
// replacement.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string reasonOf(int error)
{
    // A step can fail without the system naming a reason (a write that writes nothing).
    return error != 0 ? std::system_category().message(error) : "the file could not be written";
}

} // namespace

std::optional<std::string> replaceAtomically(const std::filesystem::path& file, std::string_view text,
                                             const AtomicReplacement& how)
{
    std::string temporary = file.string() + std::string(how.temporaryInfix) + std::string(temporaryRandomChars, 'X');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return reasonOf(errno);

    // The first step that fails tells why; on a full disk that is the writing or the syncing.
    bool ok = ::fchmod(fd, how.mode) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok && error == 0) error = errno;
    if (ok && how.beforeReplace) {
        ok = how.beforeReplace();
        if (!ok) error = errno;
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return reasonOf(error);
    }
    syncFolder(file.parent_path());
    return std::nullopt;
}

} // namespace orvanta::posix
