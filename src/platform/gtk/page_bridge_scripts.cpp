/*
 * Builds two page scripts that pass messages through a document event: the shim's postMessage
 * dispatches it, and the relay forwards its detail to the native handler. Events are not queued,
 * so the relay must be listening before the page posts.
 */
#include "platform/gtk/page_bridge_scripts.h"

#include <nlohmann/json.hpp>

namespace orvanta::gtk::PageBridge {
namespace {

constexpr std::string_view eventName = "orvanta-bridge:post";

std::string quoted(std::string_view text)
{
    // A JSON dump adds the quotes and escapes, so a"b becomes "a\"b"; text that is not valid UTF-8
    // throws.
    return nlohmann::json(std::string(text)).dump();
}

} // namespace

std::string relayScript(std::string_view channel)
{
    // The host is read here for each event, separately from the body the sender supplies.
    return "(() => {\n"
           "  const handler = window.webkit.messageHandlers[" + quoted(channel) + "];\n"
           "  document.addEventListener(" + quoted(eventName) + ", (event) => {\n"
           "    handler.postMessage({host: location.hostname, body: event.detail});\n"
           "  }, true);\n"
           "})();\n";
}

std::string shimScript(std::string_view channel)
{
    // Existing webkit objects are extended, not replaced, so their other handlers stay reachable.
    return "(() => {\n"
           "  const post = (body) => {\n"
           "    document.dispatchEvent(new CustomEvent(" + quoted(eventName) + ", {detail: body}));\n"
           "  };\n"
           "  const webkit = window.webkit || {};\n"
           "  const handlers = webkit.messageHandlers || {};\n"
           "  Object.defineProperty(handlers, " + quoted(channel) + ", {value: Object.freeze({postMessage: post}), enumerable: true});\n"
           "  if (!webkit.messageHandlers) Object.defineProperty(webkit, 'messageHandlers', {value: handlers});\n"
           "  if (!window.webkit) Object.defineProperty(window, 'webkit', {value: webkit, configurable: true});\n"
           "})();\n";
}

} // namespace orvanta::gtk::PageBridge
