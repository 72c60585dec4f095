#include "posix/system_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace orvanta::posix {

std::vector<std::uint8_t> SystemRandom::bytes(std::size_t count)
{
    std::vector<std::uint8_t> out(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::getrandom(out.data() + done, count - done, 0);
        if (n < 0 && errno == EINTR) continue;
        // Without secure randomness no secret can be made; carrying on with less would be worse.
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    return out;
}

} // namespace orvanta::posix
