#pragma once

#include "ports/global_shortcuts.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace orvanta::gtk {

// The combination in GTK's accelerator syntax, as keybinder takes it: "<Ctrl><Alt>space".
std::string gtkAccelerator(const KeyCombination& keys);

// Global shortcuts on X11 through keybinder: a passive grab of the combination on the root
// window, which the X server refuses while another client holds the same grab. Bindings of the
// same combination share one grab, given back with the last of them. Needs GTK initialised on an
// X11 display.
class KeybinderShortcuts final : public GlobalShortcuts {
public:
    KeybinderShortcuts();
    // Gives back every grab; bindings that outlive it then release nothing.
    ~KeybinderShortcuts() override;
    KeybinderShortcuts(const KeybinderShortcuts&) = delete;
    KeybinderShortcuts& operator=(const KeybinderShortcuts&) = delete;

    std::unique_ptr<ShortcutBinding> bind(const ShortcutRequest& request, std::function<void()> pressed,
                                          std::function<void()> refused) override;

private:
    // The grabs, by accelerator, each with the press actions of its bindings by their ids.
    struct Grabs {
        std::map<std::string, std::map<std::uint64_t, std::function<void()>>> byAccelerator;
        std::uint64_t lastId = 0;
    };
    class Binding;

    static void onPressed(const char* keystring, void* grabs);

    std::shared_ptr<Grabs> grabs_ = std::make_shared<Grabs>();
};

} // namespace orvanta::gtk
