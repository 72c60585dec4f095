#include "posix/bus_socket_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace orvanta::posix {

bool busSocketAnswers(const BusSocket& socket)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, and its length, not a terminating zero, ends it.
    const size_t start = socket.kind == BusSocket::Kind::Abstract ? 1 : 0;
    const size_t room = sizeof address.sun_path - start - (socket.kind == BusSocket::Kind::Path ? 1 : 0);
    // A name longer than the address can hold cannot be connected to by any client.
    if (socket.name.empty() || socket.name.size() > room) return false;
    std::memcpy(address.sun_path + start, socket.name.data(), socket.name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + socket.name.size() +
                                               (socket.kind == BusSocket::Kind::Path ? 1 : 0));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int result = 0;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    } while (result != 0 && errno == EINTR);
    // A listener whose queue of connections is full answers later.
    const bool answers = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return answers;
}

} // namespace orvanta::posix
