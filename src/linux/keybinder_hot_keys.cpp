#include "linux/keybinder_hot_keys.h"

#include <keybinder.h>

namespace orvanta::gtk {

std::string gtkAccelerator(const KeyCombination& keys)
{
    return std::string(keys.control ? "<Ctrl>" : "") + (keys.alt ? "<Alt>" : "") + (keys.shift ? "<Shift>" : "") +
        (keys.super ? "<Super>" : "") + keys.key;
}

KeybinderHotKeys::KeybinderHotKeys()
{
    // keybinder keeps one filter on the root window for the whole process; setting it up twice
    // would deliver every press twice.
    static const bool initialised = [] {
        keybinder_init();
        return true;
    }();
    (void)initialised;
}

KeybinderHotKeys::~KeybinderHotKeys()
{
    for (const auto& [id, accelerator] : grabs_) keybinder_unbind(accelerator.c_str(), onPressed);
}

std::optional<HotKeyHandlerRef> KeybinderHotKeys::installHandler(std::function<void()> pressed)
{
    handlers_[++lastId_] = std::move(pressed);
    return HotKeyHandlerRef {lastId_};
}

std::optional<HotKeyRef> KeybinderHotKeys::registerHotKey(const HotKeyRegistration& registration)
{
    const std::string accelerator = gtkAccelerator(registration.keys);
    // False when the X server refuses the grab because another client holds it.
    if (!keybinder_bind(accelerator.c_str(), onPressed, this)) return std::nullopt;
    grabs_[++lastId_] = accelerator;
    return HotKeyRef {lastId_};
}

void KeybinderHotKeys::unregisterHotKey(HotKeyRef ref)
{
    const auto grab = grabs_.find(ref.value);
    if (grab == grabs_.end()) return;
    keybinder_unbind(grab->second.c_str(), onPressed);
    grabs_.erase(grab);
}

void KeybinderHotKeys::removeHandler(HotKeyHandlerRef handler)
{
    handlers_.erase(handler.value);
}

// keybinder calls this from its event filter on the main thread, for every registered
// combination; each installed handler hears every press, as the application's one handler does.
void KeybinderHotKeys::onPressed(const char*, void* data)
{
    auto* self = static_cast<KeybinderHotKeys*>(data);
    // A copy, so a handler that removes itself does not pull the map from under the loop.
    const auto handlers = self->handlers_;
    for (const auto& [id, pressed] : handlers) pressed();
}

} // namespace orvanta::gtk
