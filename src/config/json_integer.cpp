#include "config/json_integer.h"

#include <limits>

namespace orvanta {

std::optional<std::int64_t> jsonInteger(const nlohmann::json& value)
{
    // The parser keeps a non-negative integer unsigned, and only a negative one signed.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

} // namespace orvanta
