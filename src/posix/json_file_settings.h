#pragma once

#include "ports/log.h"
#include "ports/settings.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace orvanta::posix {

// User settings kept as one JSON object in a file.
//
// Reads keep the parsed file while it stays the same file (device, inode, size, modification and
// change times to the nanosecond): the badge poll reads several keys every minute, and parsing
// the file for each was a good part of what a poll cost. Any change of the file by another
// process (the defaults tool, a second instance, a person's editor) changes one of them, and the
// next read parses it anew, so such changes are still seen at once. A file changed so recently
// that a second change could still bear the same times is parsed again at each read until it
// has aged past that.
//
// Only a regular file of at most `maxFileSize` bytes is read. Anything else in its place (a device,
// a pipe, a folder) reads as empty without ever being opened for more than a look at what it is,
// so that neither an endless device nor a pipe without a writer can hold the start; writes to it
// are refused, and it is never moved or written over.
//
// Writes replace the file atomically (temporary file, fsync, rename, fsync of the folder) under an
// advisory lock shared with other processes, so a crash or a concurrent writer never leaves a
// half-written or lost file. A settings file that is a symbolic link (into a folder of dotfiles)
// stays one: the file it leads to is replaced, in that file's own folder. A regular file that
// cannot be read as an object reads as empty and is moved aside, never overwritten, before the
// next write; so is one nested more than `maxDepth` levels or larger than `maxFileSize`. A file
// that cannot be read is logged once, until it can be read again. A writer that died before its
// rename left its temporary file behind: the next store made for the file removes it.
class JsonFileSettings final : public Settings {
public:
    // Levels of objects and lists in a file, its outer object included.
    static constexpr int maxDepth = 64;
    // Bytes in a file. The longest lists kept (two thousand case ids) take some tens of kilobytes.
    static constexpr off_t maxFileSize = 4 * 1024 * 1024;

    // `log`, when given, gets a line for a file that cannot be read.
    explicit JsonFileSettings(std::filesystem::path file, Log* log = nullptr);

    // A JSON text as a value to write: nothing when it is not JSON or nested deeper than a value
    // of the file may be.
    static std::optional<nlohmann::json> parseValue(std::string_view text);

    std::optional<nlohmann::json> read(std::string_view key) const override;
    bool write(std::string_view key, const nlohmann::json& value) override;
    bool remove(std::string_view key) override;

    // The whole object as it is stored now (empty when the file is missing or unreadable).
    nlohmann::json snapshot() const;
    // Why the file as it is now cannot be read ("not a regular file"); empty when it is missing
    // or holds an object.
    std::string problem() const;
    // Why the last write or removal was refused, in the system's words where the system refused
    // it ("No space left on device"); empty after one that was stored.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& file() const { return file_; }

    // Runs once the new contents are durable in the temporary file, just before it replaces the
    // real one. Returning false abandons the write there, as a crash at that moment would.
    std::function<bool()> beforeReplace;
    // The wall clock that a version's times are compared with to tell whether it has aged enough
    // to be kept; the system's when unset.
    std::function<timespec()> clock;

private:
    // Corrupt is a regular file that does not hold a readable object, which a write moves aside;
    // Foreign is anything else in the file's place, which no write touches.
    enum class FileState { Missing, Valid, Corrupt, Foreign };
    struct Contents {
        FileState state = FileState::Missing;
        nlohmann::json object = nlohmann::json::object();
        // Why a file that is there cannot be read.
        std::string problem;
    };
    // What tells one version of the file from another without reading it.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified {};
        timespec changed {};
        bool operator==(const Identity& other) const;
    };
    struct Cached {
        Identity identity;
        std::shared_ptr<const Contents> contents;
    };

    static std::optional<nlohmann::json> parseNested(std::string_view text, int levels);
    void sweepTemporaries(const std::filesystem::path& file) const;
    // Shared with the cache, never changed once made.
    std::shared_ptr<const Contents> load() const;
    std::shared_ptr<const Contents> loadAndReport() const;
    std::shared_ptr<const Contents> loadUncached() const;
    static Identity identityOf(const struct stat& info);
    // Keeps `contents`, read from the version of the file `identity` names, for the reads to come,
    // once that version is old enough that a later one must differ in its times.
    void remember(const Identity& identity, std::shared_ptr<const Contents> contents, timespec before) const;
    void forget() const;
    bool modify(const std::function<void(nlohmann::json&)>& change);
    static bool moveAside(const std::filesystem::path& file);
    bool replaceWith(const std::filesystem::path& file, const std::string& text);
    // Notes `why` as the reason of the change that is failing, and fails it.
    bool refuse(std::string why);
    // The same with the system's text for errno as it is now.
    bool refuseWithErrno();

    std::filesystem::path file_;
    Log* log_;
    std::string failure_;
    // Reads are const to callers; the parsed file they keep is not part of the settings' value.
    mutable std::mutex cacheLock_;
    mutable std::optional<Cached> cache_;
    // The problem last logged, under the cache's lock; empty once the file could be read again.
    mutable std::string loggedProblem_;
};

} // namespace orvanta::posix
