#pragma once

#include <string>

namespace orvanta {

// A socket that a D-Bus address names for a client to connect to: a path in the file system, or
// a name in the abstract namespace of the system's local sockets.
struct BusSocket {
    enum class Kind { Path, Abstract };
    Kind kind = Kind::Path;
    std::string name;
    bool operator==(const BusSocket&) const = default;
};

} // namespace orvanta
