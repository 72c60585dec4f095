#pragma once

#include "ports/bus_socket.h"

namespace orvanta::posix {

// Whether something listens on `socket` now: a connection is made and closed at once. It never
// waits; a listener too busy to take the connection at once counts as there.
bool busSocketAnswers(const BusSocket& socket);

} // namespace orvanta::posix
