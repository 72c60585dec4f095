#include "app/hot_key.h"

#include "app/texts.h"
#include "config/config.h"

#include <array>
#include <string_view>
#include <utility>

namespace orvanta {
namespace {

// Keys whose virtual key code means the same key on every layout.
struct NamedKey {
    std::uint32_t code;
    std::string_view name;
};
constexpr std::array namedKeys {
    NamedKey {36, "Return"},
    NamedKey {48, "Tab"},
    NamedKey {MacKeys::space, "space"},
    NamedKey {53, "Escape"},
};

// Names the registration for desktops that list the shortcuts of each application.
constexpr std::string_view registrationId = "instruction";

} // namespace

std::function<void()> HotKey::onPress;

std::optional<KeyCombination> keyCombination(std::uint32_t keyCode, std::uint32_t modifiers)
{
    for (const auto& named : namedKeys) {
        if (named.code != keyCode) continue;
        return KeyCombination {
            .key = std::string(named.name),
            .control = (modifiers & MacKeys::controlKey) != 0,
            .alt = (modifiers & MacKeys::optionKey) != 0,
            .shift = (modifiers & MacKeys::shiftKey) != 0,
            .super = (modifiers & MacKeys::cmdKey) != 0,
        };
    }
    return std::nullopt;
}

HotKey::HotKey(HotKeys& hotKeys, Scheduler& scheduler)
    : hotKeys_(hotKeys)
    , scheduler_(scheduler)
{
}

void HotKey::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers)
{
    // The handler only queues the press: the action runs after the desktop's event has been
    // handled, outside its dispatch. It looks at the key no further, since the application
    // registers one combination.
    handler_ = hotKeys_.installHandler([&scheduler = scheduler_] {
        scheduler.post([] {
            // A copy, so an action that replaces the press action finishes as it began.
            const auto press = onPress;
            if (press) press();
        });
    });
    const auto keys = keyCombination(keyCode, modifiers);
    if (!keys) return;
    const Language language = languageFor(Config::environment().preferredLanguages());
    ref_ = hotKeys_.registerHotKey({*keys, std::string(registrationId), AppTexts::hotKeyDescription.in(language)});
}

void HotKey::release()
{
    if (ref_) hotKeys_.unregisterHotKey(*ref_);
    if (handler_) hotKeys_.removeHandler(*handler_);
    ref_.reset();
    handler_.reset();
}

} // namespace orvanta
