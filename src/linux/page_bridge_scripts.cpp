/*
 * Builds the bridge's scripts by filling embedded templates with names and limits, keeping no
 * state between calls.
 */
#include "linux/page_bridge_scripts.h"

#include "config/script_template.h"
#include "embedded_scripts.h"

namespace orvanta::gtk::PageBridge {
namespace {

// Shared by relay and shim, which must agree on it for a post to cross between their worlds.
constexpr std::string_view eventName = "orvanta-bridge:post";

} // namespace

std::string relayScript(std::string_view channel, std::size_t limit)
{
    return fillScript(Scripts::relay, {{"channel", channel}, {"limit", limit}, {"event", eventName}});
}

std::string shimScript(std::string_view channel)
{
    // Takes no limit, since the relay applies it.
    return fillScript(Scripts::shim, {{"channel", channel}, {"event", eventName}});
}

std::string navigationHintScript()
{
    return fillScript(Scripts::navigationHints, {{"handler", navigationHandler}});
}

} // namespace orvanta::gtk::PageBridge
