/*
 * Opens real Unix sockets in every state the probe has to tell apart and checks its yes or no for
 * each. A helper binds the sockets and keeps their descriptors open until the probe has been asked
 * about all of them. Path sockets live in a temporary folder, abstract ones only in the kernel.
 */
#include "posix/bus_socket_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvanta {
namespace {

// The probe against real sockets of the system.
TEST(BusSocketProbeTest, ASocketAnswersOnlyWhileSomethingListensOnIt)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("orvanta-bus-" + std::to_string(::getpid()));
    // A socket file left by an earlier run with the same process id would make bind fail with
    // "address already in use".
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<int> open;
    const auto bound = [&](const BusSocket& socket, bool listening) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // An abstract name starts after a zero byte, which the zeroed address already supplies, so
        // its text is copied to position 1.
        const size_t start = socket.kind == BusSocket::Kind::Abstract ? 1 : 0;
        std::memcpy(address.sun_path + start, socket.name.data(), socket.name.size());
        // The length ends exactly at the name's last character. In an abstract address each byte
        // counted belongs to the name, so passing the size of the whole structure would bind a
        // different, zero-padded name.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + socket.name.size());
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0) << std::strerror(errno);
        if (listening) {
            EXPECT_EQ(::listen(fd, 1), 0);
        }
        // Closing a descriptor here would end the listening and release the abstract name before
        // the probe is asked.
        open.push_back(fd);
    };
    const BusSocket listening {BusSocket::Kind::Path, (folder / "bus").string()};
    const BusSocket deaf {BusSocket::Kind::Path, (folder / "stale").string()};
    const BusSocket abstractListening {BusSocket::Kind::Abstract, "orvanta-bus-test-" + std::to_string(::getpid())};
    bound(listening, true);
    bound(deaf, false);
    bound(abstractListening, true);
    std::ofstream(folder / "plain") << "no socket";
    // The last path has 201 characters, while sun_path holds 108 bytes on Linux, so it cannot be
    // put into an address at all; the answer is still a plain no.
    const struct {
        const char* name;
        BusSocket socket;
        bool answers;
    } cases[] = {
        {"a listening socket", listening, true},
        {"a socket nothing listens on any more", deaf, false},
        {"a listening abstract socket", abstractListening, true},
        {"an abstract name nobody holds", {BusSocket::Kind::Abstract, abstractListening.name + "-gone"}, false},
        {"a missing folder", {BusSocket::Kind::Path, "/nonexistent/bus"}, false},
        {"a regular file", {BusSocket::Kind::Path, (folder / "plain").string()}, false},
        {"a path longer than a socket address holds", {BusSocket::Kind::Path, "/" + std::string(200, 'x')}, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(posix::busSocketAnswers(test.socket), test.answers) << test.name;
    }
    for (int fd : open) ::close(fd);
    fs::remove_all(folder);
}

} // namespace
} // namespace orvanta
