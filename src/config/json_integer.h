#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace orvanta {

// An integer as JSON from outside (the settings file, the service, a page) writes it, within 64
// signed bits. A number with a fraction or an exponent is no integer here, and one too large to
// hold is nothing rather than a different number: a stored id, a count or a badge figure that
// has been cut down would be a wrong one.
std::optional<std::int64_t> jsonInteger(const nlohmann::json& value);

} // namespace orvanta
