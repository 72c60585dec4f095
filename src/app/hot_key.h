#pragma once

#include "ports/hot_keys.h"
#include "ports/scheduler.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace orvanta {

// The key codes and modifier bits a hot key is given in: the Mac's virtual key codes and Carbon
// modifier bits, which the application keeps as its one way of writing a combination down.
namespace MacKeys {
inline constexpr std::uint32_t space = 49;
inline constexpr std::uint32_t cmdKey = 256;
inline constexpr std::uint32_t shiftKey = 512;
inline constexpr std::uint32_t optionKey = 2048;
inline constexpr std::uint32_t controlKey = 4096;
} // namespace MacKeys

// The combination as the desktop's shortcut services name it; nothing for a key code without a
// fixed name (letters move with the keyboard layout).
std::optional<KeyCombination> keyCombination(std::uint32_t keyCode, std::uint32_t modifiers);

// The global hot key registration: the installed handler and the registered combination, each
// empty until obtained and after release.
class HotKey {
public:
    HotKey(HotKeys& hotKeys, Scheduler& scheduler);

    // What a press does, one for the whole process. Read when a press is handled, not when the
    // key is registered.
    static std::function<void()> onPress;

    // Installs the handler and registers the combination. Either may fail, as when another
    // application holds the combination; the application then runs on without it.
    void registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers);
    // Unregisters the combination and removes the handler, each when it was obtained, so a
    // registration that got only halfway is released too.
    void release();

    // Destroying the object frees only its memory: the registration lasts until release().
    ~HotKey() = default;

    const std::optional<HotKeyRef>& ref() const { return ref_; }
    const std::optional<HotKeyHandlerRef>& handler() const { return handler_; }

private:
    HotKeys& hotKeys_;
    Scheduler& scheduler_;
    std::optional<HotKeyRef> ref_;
    std::optional<HotKeyHandlerRef> handler_;
};

} // namespace orvanta
