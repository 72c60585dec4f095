#pragma once

#include "fakes/fake_desktop.h"
#include "ports/global_shortcuts.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvanta::testing {

// How a combination reads in the journal: "ctrl+alt+space".
inline std::string describe(const KeyCombination& keys)
{
    return std::string(keys.control ? "ctrl+" : "") + (keys.alt ? "alt+" : "") + (keys.shift ? "shift+" : "") +
        (keys.super ? "super+" : "") + keys.key;
}

// The desktop's global shortcuts, as a grab of the display server behaves: presses reach every
// binding while it lives, and a combination another application holds cannot be bound. Destroying
// a binding gives its combination back. The fake must outlive its bindings.
class FakeGlobalShortcuts final : public GlobalShortcuts {
public:
    explicit FakeGlobalShortcuts(Journal& journal)
        : journal_(journal)
    {
    }

    // Make the next binds fail, as a desktop without global shortcuts or a taken combination does.
    bool combinationTaken = false;
    // Called at the moment of binding, for a test to look at what is in place then.
    std::function<void()> onBind;

    struct Bound {
        ShortcutRequest request;
        std::function<void()> pressed;
        std::function<void()> refused;
    };
    // The live bindings, by the order they were made in.
    std::map<int, Bound> bound;

    std::unique_ptr<ShortcutBinding> bind(const ShortcutRequest& request, std::function<void()> pressed,
                                          std::function<void()> refused) override
    {
        journal_.push_back("shortcuts.bind " + describe(request.keys));
        if (onBind) onBind();
        if (combinationTaken) return nullptr;
        const int id = ++lastId_;
        bound[id] = {request, std::move(pressed), std::move(refused)};
        return std::make_unique<Binding>(*this, id);
    }

    // The user presses the bound combination; returns whether any binding heard it.
    bool userPresses()
    {
        std::vector<std::function<void()>> calling;
        for (const auto& [id, binding] : bound) {
            if (binding.pressed) calling.push_back(binding.pressed);
        }
        for (const auto& pressed : calling) pressed();
        return !calling.empty();
    }

    // The desktop answers later that it has not bound the live bindings after all, as a portal
    // does; the bindings stay until they are destroyed, and hear no press.
    void refuseLater()
    {
        std::vector<std::function<void()>> calling;
        for (auto& [id, binding] : bound) {
            calling.push_back(binding.refused);
            binding.pressed = nullptr;
            binding.refused = nullptr;
        }
        for (const auto& refused : calling) {
            if (refused) refused();
        }
    }

private:
    class Binding final : public ShortcutBinding {
    public:
        Binding(FakeGlobalShortcuts& shortcuts, int id)
            : shortcuts_(shortcuts)
            , id_(id)
        {
        }
        ~Binding() override
        {
            const auto binding = shortcuts_.bound.find(id_);
            if (binding == shortcuts_.bound.end()) return;
            shortcuts_.journal_.push_back("shortcuts.release " + describe(binding->second.request.keys));
            shortcuts_.bound.erase(binding);
        }

    private:
        FakeGlobalShortcuts& shortcuts_;
        int id_;
    };

    Journal& journal_;
    int lastId_ = 0;
};

} // namespace orvanta::testing
