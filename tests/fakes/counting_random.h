#pragma once

#include "ports/secure_random.h"

#include <cstdint>
#include <vector>

namespace orvanta::testing {

// Counts up from a seed, so every draw differs and tests stay repeatable.
class CountingRandom final : public SecureRandom {
public:
    std::uint8_t next = 1;
    std::vector<std::uint8_t> bytes(std::size_t count) override
    {
        std::vector<std::uint8_t> out(count);
        for (auto& b : out) b = next++;
        return out;
    }
};

} // namespace orvanta::testing
