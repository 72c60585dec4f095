#pragma once

#include "fakes/fake_desktop.h"
#include "ports/hot_keys.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orvanta::testing {

// How a combination reads in the journal: "ctrl+alt+space".
inline std::string describe(const KeyCombination& keys)
{
    return std::string(keys.control ? "ctrl+" : "") + (keys.alt ? "alt+" : "") + (keys.shift ? "shift+" : "") +
        (keys.super ? "super+" : "") + keys.key;
}

// The desktop's hot key service, as a grab of the display server behaves: presses reach every
// installed handler, but only while a combination is registered; a combination another
// application holds cannot be registered.
class FakeHotKeys final : public HotKeys {
public:
    explicit FakeHotKeys(Journal& journal)
        : journal_(journal)
    {
    }

    // Make the next calls fail, as a desktop without hot keys or a taken combination does.
    bool handlersRefused = false;
    bool combinationTaken = false;
    // Called at the moment of registration, for a test to look at what is in place then.
    std::function<void()> onRegister;

    std::map<std::uint64_t, std::function<void()>> handlers;
    std::map<std::uint64_t, HotKeyRegistration> registered;

    std::optional<HotKeyHandlerRef> installHandler(std::function<void()> pressed) override
    {
        journal_.push_back("hotKeys.installHandler");
        if (handlersRefused) return std::nullopt;
        handlers[++lastId_] = std::move(pressed);
        return HotKeyHandlerRef {lastId_};
    }
    std::optional<HotKeyRef> registerHotKey(const HotKeyRegistration& registration) override
    {
        journal_.push_back("hotKeys.register " + describe(registration.keys));
        if (onRegister) onRegister();
        if (combinationTaken) return std::nullopt;
        registered[++lastId_] = registration;
        return HotKeyRef {lastId_};
    }
    void unregisterHotKey(HotKeyRef ref) override
    {
        journal_.push_back("hotKeys.unregister " + std::to_string(ref.value));
        registered.erase(ref.value);
    }
    void removeHandler(HotKeyHandlerRef handler) override
    {
        journal_.push_back("hotKeys.removeHandler " + std::to_string(handler.value));
        handlers.erase(handler.value);
    }

    // The user presses the registered combination; returns whether any handler was called.
    bool userPresses()
    {
        if (registered.empty()) return false;
        auto calling = handlers;
        for (auto& [id, pressed] : calling) pressed();
        return !calling.empty();
    }

private:
    Journal& journal_;
    std::uint64_t lastId_ = 0;
};

} // namespace orvanta::testing
