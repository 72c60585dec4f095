/*
 * Filters a D-Bus address down to the entries still worth trying. chooseSessionBus splits the
 * address at semicolons, has busSocketOf read the socket out of each entry, and asks the caller's
 * answers function about those that name one. The pieces are views into the address and are copied
 * into strings when the result is built, so the address must stay unchanged during the call.
 */
#include "window/session_bus.h"

#include <vector>

namespace orvanta {
namespace {

std::optional<int> hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// A value of an address with its "%XX" escapes undone; nothing for a broken escape.
std::optional<std::string> unescaped(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        // Two digits must follow the percent sign: "a%2" has size 3 and i is 1, so 3 >= 3 rejects
        // it, while "a%2F" passes and yields 2 * 16 + 15 = 47, a slash.
        if (i + 2 >= value.size()) return std::nullopt;
        const auto high = hexDigit(value[i + 1]);
        const auto low = hexDigit(value[i + 2]);
        if (!high || !low) return std::nullopt;
        out += static_cast<char>(*high * 16 + *low);
        i += 2;
    }
    return out;
}

// Empty pieces are kept, so "a;;b" gives three parts and an empty text gives one; callers have to
// deal with them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::string joined(const std::vector<std::string_view>& entries)
{
    std::string out;
    for (const auto entry : entries) {
        if (!out.empty()) out += ';';
        out += entry;
    }
    return out;
}

} // namespace

std::optional<BusSocket> busSocketOf(std::string_view entry)
{
    const size_t colon = entry.find(':');
    if (colon == std::string_view::npos || entry.substr(0, colon) != "unix") return std::nullopt;
    std::optional<BusSocket> found;
    for (const auto pair : split(entry.substr(colon + 1), ',')) {
        const size_t equals = pair.find('=');
        // A pair without an equals sign voids the whole entry. That covers a bare "unix:", whose
        // remainder splits into one empty pair.
        if (equals == std::string_view::npos) return std::nullopt;
        const auto key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        const auto name = unescaped(pair.substr(equals + 1));
        // Both kinds, or one twice, name no single socket.
        if (found || !name || name->empty()) return std::nullopt;
        found = BusSocket {key == "path" ? BusSocket::Kind::Path : BusSocket::Kind::Abstract, *name};
    }
    return found;
}

SessionBusChoice chooseSessionBus(const std::string& address, const std::function<bool(const BusSocket&)>& answers)
{
    std::vector<std::string_view> kept;
    std::vector<std::string_view> dropped;
    for (const auto entry : split(address, ';')) {
        if (entry.empty()) continue;
        const auto socket = busSocketOf(entry);
        // An entry without a readable socket is kept unasked, whether it is another transport or a
        // malformed unix entry.
        if (socket && !answers(*socket)) {
            dropped.push_back(entry);
        } else {
            kept.push_back(entry);
        }
    }
    // With nothing dropped the address goes back exactly as given, empty entries included; an
    // empty address stays an empty string rather than becoming nothing.
    if (dropped.empty()) return {address, ""};
    const std::string gone = "Orvanta Sitzungsbus: " + joined(dropped) + " antwortet nicht";
    if (kept.empty()) return {std::nullopt, gone + ", die Anwendung läuft ohne Sitzungsbus"};
    return {joined(kept), gone + ", es gilt " + joined(kept)};
}

} // namespace orvanta
