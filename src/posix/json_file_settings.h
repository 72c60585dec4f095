#pragma once

#include "ports/settings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace orvanta::posix {

// User settings kept as one JSON object in a file.
//
// Reads parse the file each time, so changes made by another process are seen at once. Writes
// replace the file atomically (temporary file, fsync, rename, fsync of the folder) under an
// advisory lock shared with other processes, so a crash or a concurrent writer never leaves a
// half-written or lost file. A file that cannot be read as an object reads as empty and is moved
// aside, never overwritten, before the next write; so is one nested more than `maxDepth` levels.
// A writer that died before its rename left its temporary file behind: the next store made for
// the file removes it.
class JsonFileSettings final : public Settings {
public:
    // Levels of objects and lists in a file, its outer object included.
    static constexpr int maxDepth = 64;

    explicit JsonFileSettings(std::filesystem::path file);

    // A JSON text as a value to write: nothing when it is not JSON or nested deeper than a value
    // of the file may be.
    static std::optional<nlohmann::json> parseValue(std::string_view text);

    std::optional<nlohmann::json> read(std::string_view key) const override;
    bool write(std::string_view key, const nlohmann::json& value) override;
    bool remove(std::string_view key) override;

    // The whole object as it is stored now (empty when the file is missing or unreadable).
    nlohmann::json snapshot() const;
    const std::filesystem::path& file() const { return file_; }

    // Runs once the new contents are durable in the temporary file, just before it replaces the
    // real one. Returning false abandons the write there, as a crash at that moment would.
    std::function<bool()> beforeReplace;

private:
    enum class FileState { Missing, Valid, Corrupt };
    struct Contents {
        FileState state = FileState::Missing;
        nlohmann::json object = nlohmann::json::object();
    };

    static std::optional<nlohmann::json> parseNested(std::string_view text, int levels);
    void sweepTemporaries() const;
    Contents load() const;
    bool modify(const std::function<void(nlohmann::json&)>& change);
    bool moveAside() const;
    bool replaceWith(const std::string& text);

    std::filesystem::path file_;
};

} // namespace orvanta::posix
