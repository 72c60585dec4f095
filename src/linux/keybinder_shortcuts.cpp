#include "linux/keybinder_shortcuts.h"

#include "linux/gtk_keys.h"

#include <keybinder.h>

#include <vector>

namespace orvanta::gtk {

std::string gtkAccelerator(const KeyCombination& keys)
{
    return std::string(keys.control ? "<Ctrl>" : "") + (keys.alt ? "<Alt>" : "") + (keys.shift ? "<Shift>" : "") +
        (keys.super ? "<Super>" : "") + keysymName(keys);
}

// One binding's share of its grab; the grab goes with the last share.
class KeybinderShortcuts::Binding final : public ShortcutBinding {
public:
    Binding(std::weak_ptr<Grabs> grabs, std::string accelerator, std::uint64_t id)
        : grabs_(std::move(grabs))
        , accelerator_(std::move(accelerator))
        , id_(id)
    {
    }
    ~Binding() override
    {
        const auto grabs = grabs_.lock();
        if (!grabs) return;
        const auto grab = grabs->byAccelerator.find(accelerator_);
        if (grab == grabs->byAccelerator.end()) return;
        grab->second.erase(id_);
        if (!grab->second.empty()) return;
        keybinder_unbind(accelerator_.c_str(), onPressed);
        grabs->byAccelerator.erase(grab);
    }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

private:
    std::weak_ptr<Grabs> grabs_;
    std::string accelerator_;
    std::uint64_t id_;
};

KeybinderShortcuts::KeybinderShortcuts()
{
    // keybinder keeps one filter on the root window for the whole process; setting it up twice
    // would deliver every press twice.
    static const bool initialised = [] {
        keybinder_init();
        return true;
    }();
    (void)initialised;
}

KeybinderShortcuts::~KeybinderShortcuts()
{
    for (const auto& [accelerator, bindings] : grabs_->byAccelerator) keybinder_unbind(accelerator.c_str(), onPressed);
    grabs_->byAccelerator.clear();
}

// A grab is had or refused at once: nothing is refused later.
std::unique_ptr<ShortcutBinding> KeybinderShortcuts::bind(const ShortcutRequest& request, std::function<void()> pressed,
                                                          std::function<void()>)
{
    const std::string accelerator = gtkAccelerator(request.keys);
    auto& bindings = grabs_->byAccelerator[accelerator];
    // False when the X server refuses the grab because another client holds it.
    if (bindings.empty() && !keybinder_bind(accelerator.c_str(), onPressed, grabs_.get())) {
        grabs_->byAccelerator.erase(accelerator);
        return nullptr;
    }
    const std::uint64_t id = ++grabs_->lastId;
    bindings[id] = std::move(pressed);
    return std::make_unique<Binding>(grabs_, accelerator, id);
}

// keybinder calls this from its event filter on the main thread, with the accelerator it was
// bound for; every binding of that combination hears the press.
void KeybinderShortcuts::onPressed(const char* keystring, void* data)
{
    const auto* grabs = static_cast<Grabs*>(data);
    const auto grab = grabs->byAccelerator.find(keystring != nullptr ? keystring : "");
    if (grab == grabs->byAccelerator.end()) return;
    // Copies, so an action that releases a binding does not pull the map from under the loop.
    std::vector<std::function<void()>> actions;
    for (const auto& [id, pressed] : grab->second) actions.push_back(pressed);
    for (const auto& pressed : actions) pressed();
}

} // namespace orvanta::gtk
