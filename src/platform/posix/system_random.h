#pragma once

#include "platform/secure_random.h"

namespace orvanta {

// getrandom(2): blocks only until the kernel's pool is first ready.
class SystemRandom final : public SecureRandom {
public:
    std::vector<std::uint8_t> bytes(std::size_t count) override;
};

} // namespace orvanta
