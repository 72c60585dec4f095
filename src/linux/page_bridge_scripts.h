#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The engine does not say which frame posted a script message. So the message handler lives in
// a script world of the application's own, where a relay in every frame posts the page's message
// together with its own frame's host; pages cannot reach into that world, and a frame of another
// host cannot dispatch into its parent's document, so the host cannot be forged. A shim in the
// page's world keeps the usual `window.webkit.messageHandlers.<channel>.postMessage(body)`.
namespace orvanta::gtk::PageBridge {

inline constexpr const char* worldName = "orvanta-bridge";

// Runs in the application's world in every frame. A body longer than `limit` characters as JSON
// is not posted, only its length; zero posts every body.
std::string relayScript(std::string_view channel, std::size_t limit);
// Runs in the page's world in every frame.
std::string shimScript(std::string_view channel);

// The handler, in the application's world only, that hears which frame a link or form is about
// to navigate, before the engine asks whether it may.
inline constexpr const char* navigationHandler = "orvanta-navigation";
// Runs in the application's world in every frame: announces each link followed and each form
// sent, with the frame that will navigate, and withdraws a link the page kept from being followed.
std::string navigationHintScript();

} // namespace orvanta::gtk::PageBridge
