/*
 * Builds the instruction prompt's shortcut request and binds it so that a press reaches the
 * application through the scheduler.
 */
#include "app/hot_key.h"

#include "app/texts.h"

#include <string_view>
#include <utility>

namespace orvanta {
namespace {

// Names the shortcut for desktops that list the shortcuts of each application.
constexpr std::string_view shortcutId = "instruction";

} // namespace

ShortcutRequest instructionShortcut(Language language)
{
    return {*pcKeys(instructionHotKey), std::string(shortcutId), AppTexts::hotKeyDescription.in(language)};
}

std::unique_ptr<ShortcutBinding> bindQueued(GlobalShortcuts& shortcuts, Scheduler& scheduler, Log& log,
                                            const ShortcutRequest& request, std::function<void()> pressed)
{
    // Both callbacks refer to the scheduler and the log, which must outlive them; `pressed` stays
    // stored, so each press can queue it again.
    return shortcuts.bind(
        request, [&scheduler, pressed = std::move(pressed)] { scheduler.post(pressed); },
        [&log] { log.line(AppTexts::hotKeyNotBoundLine); });
}

} // namespace orvanta
