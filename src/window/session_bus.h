#pragma once

#include "ports/bus_socket.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

struct SessionBusChoice {
    // The session bus's address from now on; nothing when no way to the bus is left.
    std::optional<std::string> address;
    // The one line the log gets when the address changed; empty when it stands as it was.
    std::string logLine;
    bool operator==(const SessionBusChoice&) const = default;
};

// The socket one entry of a D-Bus address names ("unix:path=/run/user/1000/bus"), its escapes
// undone; nothing for an entry of another transport, or one that names no single socket.
std::optional<BusSocket> busSocketOf(std::string_view entry);

// The session bus's address as the application and its engine go on with it. An address left
// behind by an earlier session (under tmux or ssh) names a socket that is gone; the engine hands
// the bus to its sandboxed web processes through a proxy whose sandbox needs that socket's
// folder, and ends the whole application when the proxy cannot start. So an entry whose socket
// does not `answer` is dropped, and with none left the application runs without a session bus,
// as when the address is not set. Entries of other transports (tcp) are not asked about and stay.
SessionBusChoice chooseSessionBus(const std::string& address, const std::function<bool(const BusSocket&)>& answers);

} // namespace orvanta
