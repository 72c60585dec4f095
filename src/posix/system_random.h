#pragma once

#include "ports/secure_random.h"

namespace orvanta::posix {

// getrandom(2): blocks only until the kernel's pool is first ready.
class SystemRandom final : public SecureRandom {
public:
    std::vector<std::uint8_t> bytes(std::size_t count) override;
};

} // namespace orvanta::posix
