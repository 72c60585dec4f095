#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace orvanta {

// A store of user settings: one object of named values that keep their JSON types. Every read
// sees the store as it is now, so a value written from outside applies at the next use.
class Settings {
public:
    virtual ~Settings() = default;

    virtual std::optional<nlohmann::json> read(std::string_view key) const = 0;
    // Both return false when the change could not be stored; the store is then unchanged.
    virtual bool write(std::string_view key, const nlohmann::json& value) = 0;
    virtual bool remove(std::string_view key) = 0;
};

} // namespace orvanta
