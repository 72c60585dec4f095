#pragma once

#include "ports/keys.h"

#include <functional>
#include <memory>
#include <string>

namespace orvanta {

// One combination the application asks the desktop to deliver to it from anywhere.
struct ShortcutRequest {
    KeyCombination keys;
    // Names the shortcut for desktops that list an application's shortcuts by name.
    std::string id;
    // What the key does, in the user's language, for a desktop that shows it.
    std::string description;
};

// A shortcut the desktop holds for the application. Destroying it gives the combination back:
// no press comes after, and another application may have it.
class ShortcutBinding {
public:
    virtual ~ShortcutBinding() = default;
};

// The desktop's global shortcuts: combinations that reach the application whichever application
// has the keyboard. Every call is on the main thread, and so is every press.
class GlobalShortcuts {
public:
    virtual ~GlobalShortcuts() = default;
    // Binds the combination; `pressed` is called for each press of it while the binding lives.
    // Nothing when the combination cannot be had, as when the desktop offers no global shortcuts
    // or another application holds it. A desktop that answers later gives a binding at once; when
    // it then does not bind the shortcut after all, `refused` is called once, while the binding
    // lives, and no press ever comes.
    virtual std::unique_ptr<ShortcutBinding> bind(const ShortcutRequest& request, std::function<void()> pressed,
                                                  std::function<void()> refused) = 0;
};

} // namespace orvanta
