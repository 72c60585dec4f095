#include "posix/json_file_settings.h"

#include "posix/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace orvanta::posix {
namespace {

// A temporary file is the settings file's name, this, and the random letters and digits of
// replaceAtomically(). The infix keeps the pattern clear of names a person gives a copy
// ("defaults.json.backup").
constexpr std::string_view temporaryInfix = ".tmp-";

// Holds an exclusive advisory lock on a file for as long as it lives.
class FileLock {
public:
    enum class Wait { Yes, No };
    explicit FileLock(const std::filesystem::path& path, Wait wait = Wait::Yes)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0 && ::flock(fd_, wait == Wait::Yes ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0) ::close(fd_); // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

// Stops a parse at the first container nested deeper than a settings file may be.
struct TooDeep { };

// Whether `value` has containers nested more than `levels` deep (the value itself counts as one
// level when it is an object or an array). Walks with a list of its own rather than by recursion,
// which such a value could exhaust.
bool nestedDeeperThan(const nlohmann::json& value, int levels)
{
    std::vector<std::pair<const nlohmann::json*, int>> pending {{&value, 1}};
    while (!pending.empty()) {
        const auto [next, level] = pending.back();
        pending.pop_back();
        if (!next->is_structured()) continue;
        if (level > levels) return true;
        for (const auto& member : *next) pending.emplace_back(&member, level + 1);
    }
    return false;
}

// A temporary file of the settings file `name`, as replaceWith() makes them.
bool isTemporaryOf(const std::string& candidate, const std::string& name)
{
    const std::string prefix = name + std::string(temporaryInfix);
    if (candidate.size() != prefix.size() + temporaryRandomChars || !candidate.starts_with(prefix)) return false;
    return std::all_of(candidate.begin() + static_cast<std::ptrdiff_t>(prefix.size()), candidate.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Reads to the end, or to one byte past `limit`, which tells that there is more than it.
bool readAll(int fd, std::string& text, size_t limit)
{
    char buffer[16384];
    while (text.size() <= limit) {
        const size_t wanted = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t n = ::read(fd, buffer, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// Links followed before the file a write replaces is taken to be the one reached; the system's
// own limit on a path's links.
constexpr int maxLinkHops = 40;

// The file that a write replaces: the settings file itself, or the one its links lead to, which
// may not exist yet. Renaming over the link would leave the linked file as it was and the link
// gone.
std::filesystem::path linkedFile(const std::filesystem::path& file)
{
    std::filesystem::path path = file;
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return path;
        // A relative link is relative to the folder that holds it.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

std::string sizeProblem()
{
    return "larger than " + std::to_string(JsonFileSettings::maxFileSize) + " bytes";
}

timespec wallClockNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// File times come from a coarse clock (a few milliseconds on local disks, up to two seconds on
// some others): a version whose times lie this far before the moment it was read cannot share
// them with a later version.
constexpr std::time_t settledAfterSeconds = 3;

bool settledBefore(const timespec& stamp, const timespec& now)
{
    return stamp.tv_sec + settledAfterSeconds <= now.tv_sec;
}

} // namespace

JsonFileSettings::Identity JsonFileSettings::identityOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<nlohmann::json> JsonFileSettings::parseValue(std::string_view text)
{
    // The value sits one level below the file's object.
    return parseNested(text, maxDepth - 1);
}

std::optional<nlohmann::json> JsonFileSettings::parseNested(std::string_view text, int levels)
{
    // The parser calls back with the depth a container starts at, the outermost at 0.
    const nlohmann::json::parser_callback_t stopDeep = [levels](int depth, nlohmann::json::parse_event_t event,
                                                                nlohmann::json&) {
        const bool starts =
            event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
        if (starts && depth >= levels) throw TooDeep {};
        return true;
    };
    try {
        auto parsed = nlohmann::json::parse(text, stopDeep, /*allow_exceptions=*/false);
        if (parsed.is_discarded()) return std::nullopt;
        return parsed;
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

JsonFileSettings::JsonFileSettings(std::filesystem::path file, Log* log)
    : file_(std::move(file))
    , log_(log)
{
    sweepTemporaries(file_);
    // A linked file's temporaries lie beside it, under its name. Where the link leads to
    // something else than a settings file (a device), nothing of ours can lie.
    const auto linked = linkedFile(file_);
    std::error_code error;
    const auto kind = std::filesystem::status(linked, error).type();
    if (linked != file_ &&
        (kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::not_found)) {
        sweepTemporaries(linked);
    }
}

void JsonFileSettings::sweepTemporaries(const std::filesystem::path& file) const
{
    const std::string name = file.filename().string();
    const auto found = [&] {
        std::vector<std::filesystem::path> out;
        std::error_code error;
        for (std::filesystem::directory_iterator it(file.parent_path(), error), end; !error && it != end;
             it.increment(error)) {
            // Only plain files of our own pattern: never a link, never a folder, never another name.
            if (it->is_regular_file(error) && !it->is_symlink(error) &&
                isTemporaryOf(it->path().filename().string(), name)) {
                out.push_back(it->path());
            }
        }
        return out;
    };
    // Most starts find nothing, and then make no lock file and wait for no one.
    if (found().empty()) return;
    // Every writer makes its temporary and renames or removes it while it holds the lock, so a
    // temporary seen under the lock is one whose writer died. A writer busy now (the defaults tool,
    // another instance) holds the lock: then this start leaves the sweep to a later one rather than
    // wait for it or take its file away before the rename.
    FileLock lock(file_.string() + ".lock", FileLock::Wait::No);
    if (!lock.held()) return;
    for (const auto& stale : found()) ::unlink(stale.c_str());
}

bool JsonFileSettings::Identity::operator==(const Identity& other) const
{
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return device == other.device && inode == other.inode && size == other.size && same(modified, other.modified) &&
        same(changed, other.changed);
}

std::shared_ptr<const JsonFileSettings::Contents> JsonFileSettings::loadAndReport() const
{
    auto contents = load();
    const std::lock_guard guard(cacheLock_);
    if (contents->problem == loggedProblem_) return contents;
    loggedProblem_ = contents->problem;
    if (log_ && !contents->problem.empty()) {
        log_->line("Orvanta settings: " + file_.string() + " cannot be read (" + contents->problem +
                   "); the defaults apply");
    }
    return contents;
}

std::shared_ptr<const JsonFileSettings::Contents> JsonFileSettings::load() const
{
    struct stat info { };
    if (::stat(file_.c_str(), &info) != 0) {
        // Missing, or in a folder that cannot be searched: nothing stored, as for a first start.
        forget();
        return std::make_shared<const Contents>();
    }
    if (!S_ISREG(info.st_mode)) {
        // Not opened at all: opening some devices does something of its own.
        forget();
        return std::make_shared<const Contents>(
            Contents {FileState::Foreign, nlohmann::json::object(), "not a regular file"});
    }
    {
        const std::lock_guard guard(cacheLock_);
        if (cache_ && cache_->identity == identityOf(info)) return cache_->contents;
    }
    return loadUncached();
}

std::shared_ptr<const JsonFileSettings::Contents> JsonFileSettings::loadUncached() const
{
    // Taken before the file is looked at, so that a change made while it is read counts as one
    // made after this moment.
    const timespec before = clock ? clock() : wallClockNow();
    auto contents = std::make_shared<Contents>();
    // The file may have been put in place since it was looked at: a pipe opened without
    // O_NONBLOCK waits for a writer, and a terminal would become the process's own.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat info { };
        if (::stat(file_.c_str(), &info) != 0) {
            forget();
            return contents;
        }
        contents->state = S_ISREG(info.st_mode) ? FileState::Corrupt : FileState::Foreign;
        contents->problem = std::strerror(error);
        return contents;
    }
    // The times and size of the very file read, which a rename may since have replaced.
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        contents->state = FileState::Foreign;
        contents->problem = "not a regular file";
        return contents;
    }
    if (info.st_size > maxFileSize) {
        ::close(fd);
        contents->state = FileState::Corrupt;
        contents->problem = sizeProblem();
        return contents;
    }
    std::string text;
    const bool whole = readAll(fd, text, static_cast<size_t>(maxFileSize));
    const int error = errno;
    ::close(fd);
    if (!whole || text.size() > static_cast<size_t>(maxFileSize)) {
        contents->state = FileState::Corrupt;
        contents->problem = whole ? sizeProblem() : std::strerror(error);
        return contents;
    }
    // Copies, comparisons and the serialiser recurse once per level, so a file nested tens of
    // thousands of levels deep would overflow the stack before it could be moved aside. No real
    // settings file comes near the limit: a deeper one is unreadable like any other broken file.
    auto parsed = parseNested(text, maxDepth);
    if (!parsed || !parsed->is_object()) {
        contents->state = FileState::Corrupt;
        contents->problem = "not a JSON object, or nested more than " + std::to_string(maxDepth) + " levels deep";
    } else {
        contents->state = FileState::Valid;
        contents->object = std::move(*parsed);
    }
    remember(identityOf(info), contents, before);
    return contents;
}

void JsonFileSettings::remember(const Identity& identity, std::shared_ptr<const Contents> contents,
                                timespec before) const
{
    const std::lock_guard guard(cacheLock_);
    cache_.reset();
    // A change within the file system's clock step of this version could leave every time as it
    // is; such a version is kept only once that step lies well behind the moment it was read.
    if (!settledBefore(identity.changed, before) || !settledBefore(identity.modified, before)) return;
    cache_ = Cached {identity, std::move(contents)};
}

void JsonFileSettings::forget() const
{
    const std::lock_guard guard(cacheLock_);
    cache_.reset();
}

std::optional<nlohmann::json> JsonFileSettings::read(std::string_view key) const
{
    const auto contents = loadAndReport();
    const auto found = contents->object.find(std::string(key));
    if (found == contents->object.end()) return std::nullopt;
    return *found;
}

nlohmann::json JsonFileSettings::snapshot() const
{
    return loadAndReport()->object;
}

std::string JsonFileSettings::problem() const
{
    return loadAndReport()->problem;
}

bool JsonFileSettings::write(std::string_view key, const nlohmann::json& value)
{
    // A value the file could not be read back with is refused, as one that is not UTF-8 is.
    if (nestedDeeperThan(value, maxDepth - 1)) {
        return refuse("values may be nested " + std::to_string(maxDepth - 1) + " levels deep at most");
    }
    return modify([&](nlohmann::json& object) { object[std::string(key)] = value; });
}

bool JsonFileSettings::remove(std::string_view key)
{
    return modify([&](nlohmann::json& object) { object.erase(std::string(key)); });
}

bool JsonFileSettings::modify(const std::function<void(nlohmann::json&)>& change)
{
    const auto folder = file_.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    failure_.clear();
    FileLock lock(file_.string() + ".lock");
    if (!lock.held()) return refuseWithErrno();

    Contents contents = *loadAndReport();
    // What stands in the file's place is not ours to move or write over.
    if (contents.state == FileState::Foreign) return refuse(contents.problem);
    const auto target = linkedFile(file_);
    if (contents.state == FileState::Corrupt && !moveAside(target)) return refuseWithErrno();

    const nlohmann::json before = contents.object;
    change(contents.object);
    // The badge poll records the cases it saw after every answer, mostly the same list: a value
    // written as it stands leaves the file (and the disk) alone.
    if (contents.state == FileState::Valid && contents.object == before) return true;
    std::string text;
    try {
        text = contents.object.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        // A key or text that is not UTF-8 has no JSON form. The file keeps what it had.
        return refuse("keys and texts must be UTF-8");
    }
    // A file too large to be read back would be moved aside by the next write, and everything
    // in it with it.
    if (text.size() > static_cast<size_t>(maxFileSize)) return refuse("the settings would be " + sizeProblem());
    // The version kept for reads is no longer the file's. The new one is read back once it has
    // aged: kept now, a change by another writer within the same clock step would go unseen.
    forget();
    return replaceWith(target, text);
}

bool JsonFileSettings::refuse(std::string why)
{
    failure_ = std::move(why);
    return false;
}

bool JsonFileSettings::refuseWithErrno()
{
    return refuse(errno != 0 ? std::strerror(errno) : "the file could not be written");
}

bool JsonFileSettings::moveAside(const std::filesystem::path& file)
{
    const std::string stem = file.string() + ".corrupt-" + utcStamp();
    std::string target = stem;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(target, error); ++n) target = stem + "-" + std::to_string(n);
    return ::rename(file.c_str(), target.c_str()) == 0;
}

bool JsonFileSettings::replaceWith(const std::filesystem::path& file, const std::string& text)
{
    const auto failure = replaceAtomically(file, text, {temporaryInfix, 0600, beforeReplace});
    if (failure) return refuse(*failure);
    return true;
}

} // namespace orvanta::posix
