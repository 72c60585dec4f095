#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvanta {

// The count of waiting cases and the most recent ones, as the service reports them.
struct BadgeInfo {
    struct Item {
        std::int64_t id = 0;
        std::string lane;
        std::string from;
        std::string subject;
        std::string summary;
        bool operator==(const Item&) const = default;
    };

    std::int64_t open = 0;
    std::vector<Item> recent;
    bool operator==(const BadgeInfo&) const = default;
};

} // namespace orvanta
