#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvanta {

// A key with its modifiers, named as the desktop's shortcut services name them.
struct KeyCombination {
    // The key's name in the XKB keysym naming: "space", "Return".
    std::string key;
    bool control = false;
    // The Option key of a Mac keyboard.
    bool alt = false;
    bool shift = false;
    // The Command key of a Mac keyboard, the logo key of others.
    bool super = false;
    bool operator==(const KeyCombination&) const = default;
};

// One combination the application asks the desktop to deliver to it from anywhere.
struct HotKeyRegistration {
    KeyCombination keys;
    // Names the registration for desktops that list an application's shortcuts by name.
    std::string id;
    // What the key does, in the user's language, for a desktop that shows it.
    std::string description;
};

// What the desktop gives back for an installed handler and for a registered combination, to
// hand back when they are released. Opaque to the application.
struct HotKeyHandlerRef {
    std::uint64_t value = 0;
    bool operator==(const HotKeyHandlerRef&) const = default;
};
struct HotKeyRef {
    std::uint64_t value = 0;
    bool operator==(const HotKeyRef&) const = default;
};

// The desktop's global hot keys: combinations that reach the application whichever application
// has the keyboard. A handler receives the presses of every combination the application has
// registered; the two are obtained and released each on its own. Every call is on the main
// thread, and so is every press.
class HotKeys {
public:
    virtual ~HotKeys() = default;
    // Nothing when the desktop offers no way to receive hot keys.
    virtual std::optional<HotKeyHandlerRef> installHandler(std::function<void()> pressed) = 0;
    // Nothing when the combination cannot be had, as when another application holds it. A
    // desktop that answers later gives a reference at once; a refusal then only means that no
    // press ever comes.
    virtual std::optional<HotKeyRef> registerHotKey(const HotKeyRegistration& registration) = 0;
    virtual void unregisterHotKey(HotKeyRef ref) = 0;
    virtual void removeHandler(HotKeyHandlerRef handler) = 0;
};

} // namespace orvanta
