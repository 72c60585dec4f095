#include "posix/json_file_settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>

namespace orvanta::posix {
namespace {

// Holds an exclusive advisory lock on a file for as long as it lives.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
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

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

} // namespace

JsonFileSettings::JsonFileSettings(std::filesystem::path file)
    : file_(std::move(file))
{
}

JsonFileSettings::Contents JsonFileSettings::load() const
{
    Contents contents;
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) return contents;

    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        contents.state = FileState::Corrupt;
        return contents;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        contents.state = FileState::Corrupt;
        return contents;
    }
    contents.state = FileState::Valid;
    contents.object = std::move(parsed);
    return contents;
}

std::optional<nlohmann::json> JsonFileSettings::read(std::string_view key) const
{
    const Contents contents = load();
    const auto found = contents.object.find(std::string(key));
    if (found == contents.object.end()) return std::nullopt;
    return *found;
}

nlohmann::json JsonFileSettings::snapshot() const
{
    return load().object;
}

bool JsonFileSettings::write(std::string_view key, const nlohmann::json& value)
{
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

    FileLock lock(file_.string() + ".lock");
    if (!lock.held()) return false;

    Contents contents = load();
    if (contents.state == FileState::Corrupt && !moveAside()) return false;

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
        return false;
    }
    return replaceWith(text);
}

bool JsonFileSettings::moveAside() const
{
    const std::string stem = file_.string() + ".corrupt-" + utcStamp();
    std::string target = stem;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(target, error); ++n) target = stem + "-" + std::to_string(n);
    return ::rename(file_.c_str(), target.c_str()) == 0;
}

bool JsonFileSettings::replaceWith(const std::string& text)
{
    std::string temporary = file_.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;

    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && beforeReplace) ok = beforeReplace();
    if (ok) ok = ::rename(temporary.c_str(), file_.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(file_.parent_path());
    return true;
}

} // namespace orvanta::posix
