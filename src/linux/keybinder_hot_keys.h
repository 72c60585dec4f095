#pragma once

#include "ports/hot_keys.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orvanta::gtk {

// The combination in GTK's accelerator syntax, as keybinder takes it: "<Ctrl><Alt>space".
std::string gtkAccelerator(const KeyCombination& keys);

// Global hot keys on X11 through keybinder: a passive grab of the combination on the root window,
// which the X server refuses while another client holds the same grab. Needs GTK initialised on
// an X11 display.
class KeybinderHotKeys final : public HotKeys {
public:
    KeybinderHotKeys();
    ~KeybinderHotKeys() override;
    KeybinderHotKeys(const KeybinderHotKeys&) = delete;
    KeybinderHotKeys& operator=(const KeybinderHotKeys&) = delete;

    std::optional<HotKeyHandlerRef> installHandler(std::function<void()> pressed) override;
    std::optional<HotKeyRef> registerHotKey(const HotKeyRegistration& registration) override;
    void unregisterHotKey(HotKeyRef ref) override;
    void removeHandler(HotKeyHandlerRef handler) override;

private:
    static void onPressed(const char* keystring, void* self);

    std::map<std::uint64_t, std::function<void()>> handlers_;
    // The accelerator of each registered combination.
    std::map<std::uint64_t, std::string> grabs_;
    std::uint64_t lastId_ = 0;
};

} // namespace orvanta::gtk
