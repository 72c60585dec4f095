#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// The count of waiting cases and the most recent ones, as the service reports them.
struct BadgeInfo {
    struct Item {
        std::int64_t id = 0;
        // "decide" marks a case that waits for the user's decision.
        std::string lane;
        std::string from;
        std::string subject;
        std::string summary;
        bool operator==(const Item&) const = default;
    };

    std::int64_t open = 0;
    // In the order the service sends them.
    std::vector<Item> recent;
    bool operator==(const BadgeInfo&) const = default;
};

// Reads the service's badge answer. Every member is required with its exact name and JSON type,
// at every level and in every item; members of other names are ignored. Anything missing, null or
// of another type makes the whole answer unreadable (nothing), because a record that is only
// partly right would show the user a wrong count or open a wrong case.
std::optional<BadgeInfo> decodeBadge(std::string_view body);

// The workspace path that opens a case, as notifications and the status menu carry it.
std::string casePath(std::int64_t id);

} // namespace orvanta
