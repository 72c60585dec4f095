#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanta {

// The system's cryptographically secure random source.
class SecureRandom {
public:
    virtual ~SecureRandom() = default;
    virtual std::vector<std::uint8_t> bytes(std::size_t count) = 0;
};

} // namespace orvanta
