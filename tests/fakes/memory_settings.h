/*
 * Keeps settings as members of one JSON object in memory, which a test can fill, inspect or make
 * refuse changes.
 */
#pragma once

#include "ports/settings.h"

#include <functional>

namespace orvanta::testing {

class MemorySettings final : public Settings {
public:
    nlohmann::json values = nlohmann::json::object();
    bool failWrites = false;
    // Called at each write, for a test to look at what is in place then.
    std::function<void()> onWrite;

    std::optional<nlohmann::json> read(std::string_view key) const override
    {
        const auto found = values.find(std::string(key));
        if (found == values.end()) return std::nullopt;
        return *found;
    }
    bool write(std::string_view key, const nlohmann::json& value) override
    {
        // Runs before the failure check and the store, so it sees the old value and is called for
        // refused writes too.
        if (onWrite) onWrite();
        if (failWrites) return false;
        values[std::string(key)] = value;
        return true;
    }
    bool remove(std::string_view key) override
    {
        if (failWrites) return false;
        // Erasing a missing key does nothing, and still counts as success.
        values.erase(std::string(key));
        return true;
    }
};

} // namespace orvanta::testing
