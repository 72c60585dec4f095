/*
 * Checks chooseSessionBus, which goes through the entries of a D-Bus address in order and asks a
 * callback whether the socket behind an entry answers. The callback here is a lambda that notes
 * each question and says yes to two fixed sockets, so the outcome does not depend on a bus running
 * on the machine. Each case compares the result, an address and a message, as well as the list of
 * sockets asked about.
 */
#include "window/session_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanta {
namespace {

TEST(SessionBusTest, WaysToTheBusThatNoLongerAnswerAreDropped)
{
    const std::string live = "/run/user/1000/bus";
    const std::string abstractLive = "/tmp/dbus-live";
    struct Case {
        const char* name;
        std::string address;
        // The address to use, or nullopt when no entry is left, then the message, which is empty
        // when nothing was dropped.
        SessionBusChoice expected;
        // The sockets asked about, in order.
        std::vector<BusSocket> asked;
    };
    using Kind = BusSocket::Kind;
    const std::string none = ", die Anwendung läuft ohne Sitzungsbus";
    // The guid and the escapes are left out of the question but stay in the address returned: for
    // b%75s the callback is asked about /run/user/1000/bus, as %75 is "u". With a stale entry
    // before a live one, the address returned is the live entry alone.
    const Case cases[] = {
        {"the session's own bus", "unix:path=" + live, {"unix:path=" + live, ""}, {{Kind::Path, live}}},
        {"left behind by an earlier session",
         "unix:path=/nonexistent/bus",
         {std::nullopt, "Orvanta Sitzungsbus: unix:path=/nonexistent/bus antwortet nicht" + none},
         {{Kind::Path, "/nonexistent/bus"}}},
        {"with the bus's id, as dbus-launch writes it",
         "unix:path=/tmp/gone,guid=0123456789abcdef",
         {std::nullopt, "Orvanta Sitzungsbus: unix:path=/tmp/gone,guid=0123456789abcdef antwortet nicht" + none},
         {{Kind::Path, "/tmp/gone"}}},
        {"an abstract socket that answers",
         "unix:abstract=" + abstractLive + ",guid=42",
         {"unix:abstract=" + abstractLive + ",guid=42", ""},
         {{Kind::Abstract, abstractLive}}},
        {"an abstract socket that is gone",
         "unix:abstract=/tmp/dbus-gone",
         {std::nullopt, "Orvanta Sitzungsbus: unix:abstract=/tmp/dbus-gone antwortet nicht" + none},
         {{Kind::Abstract, "/tmp/dbus-gone"}}},
        {"escapes undone",
         "unix:path=/run/user/1000/b%75s",
         {"unix:path=/run/user/1000/b%75s", ""},
         {{Kind::Path, live}}},
        {"the stale way first, the live one after",
         "unix:path=/nonexistent/bus;unix:path=" + live,
         {"unix:path=" + live,
          "Orvanta Sitzungsbus: unix:path=/nonexistent/bus antwortet nicht, es gilt unix:path=" + live},
         {{Kind::Path, "/nonexistent/bus"}, {Kind::Path, live}}},
        // Nothing is said about what cannot be asked without a wait or a guess.
        {"over the network", "tcp:host=127.0.0.1,port=1", {"tcp:host=127.0.0.1,port=1", ""}, {}},
        {"a listening address of the daemon's", "unix:tmpdir=/tmp", {"unix:tmpdir=/tmp", ""}, {}},
        {"a broken escape", "unix:path=/tmp/%zz", {"unix:path=/tmp/%zz", ""}, {}},
        {"two sockets in one entry", "unix:path=/a,abstract=b", {"unix:path=/a,abstract=b", ""}, {}},
        {"not an address", "garbage", {"garbage", ""}, {}},
        {"empty", "", {"", ""}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<BusSocket> asked;
        const auto answers = [&](const BusSocket& socket) {
            asked.push_back(socket);
            // The kind is compared along with the name, so a path taken for an abstract socket
            // would count as gone.
            return socket == BusSocket {Kind::Path, live} || socket == BusSocket {Kind::Abstract, abstractLive};
        };
        // Has to come before the next check, since this call is what fills asked.
        EXPECT_EQ(chooseSessionBus(test.address, answers), test.expected);
        EXPECT_EQ(asked, test.asked);
    }
}

} // namespace
} // namespace orvanta
