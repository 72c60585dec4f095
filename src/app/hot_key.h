#pragma once

#include "app/mac_keys.h"
#include "config/language.h"
#include "ports/global_shortcuts.h"
#include "ports/log.h"
#include "ports/scheduler.h"

#include <functional>
#include <memory>

namespace orvanta {

// The global hot key that brings the instruction prompt from anywhere, as the product defines it:
// Control-Option-Space (Control-Alt-Space on other keyboards).
inline constexpr MacKeyEquivalent instructionHotKey {MacKey::space, MacModifier::control | MacModifier::option};

// What the application asks the desktop for: the hot key as the ports name it, with the
// shortcut's id and its description in `language`.
ShortcutRequest instructionShortcut(Language language);

// Binds `request` on the desktop. A press only queues `pressed`: it runs after the desktop's event
// has been handled, outside its dispatch. Nothing when the desktop cannot give the combination;
// the application then runs on without it. A desktop that refuses it only later gets one log
// line. Destroying the binding gives the combination back.
std::unique_ptr<ShortcutBinding> bindQueued(GlobalShortcuts& shortcuts, Scheduler& scheduler, Log& log,
                                            const ShortcutRequest& request, std::function<void()> pressed);

} // namespace orvanta
