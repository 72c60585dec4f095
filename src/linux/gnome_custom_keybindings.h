#pragma once

#include "ports/global_shortcuts.h"
#include "ports/log.h"

#include <filesystem>
#include <memory>

namespace orvanta::gtk {

// Global shortcuts as GNOME before its global shortcuts portal (GNOME 48) offers them: a custom
// keybinding in the desktop's settings (org.gnome.settings-daemon.plugins.media-keys), whose
// command the desktop runs for each press. The entry is written at the binding and taken out
// when the binding goes; its command starts the application's program with the argument that
// hands the instruction prompt to the running instance, whose `openCommand` action then does what
// a press does. So the press reaches the application through that action, not through the
// binding's `pressed`. A combination that the desktop's own keybindings or another of the user's
// custom keybindings already have is refused, with a log line.
class GnomeCustomKeybindings final : public GlobalShortcuts {
public:
    // `program` is the application's executable, which the entry's command runs.
    GnomeCustomKeybindings(std::filesystem::path program, Log& log);

    // Whether the desktop's settings know custom keybindings: GNOME's settings daemon installed.
    static bool available();

    std::unique_ptr<ShortcutBinding> bind(const ShortcutRequest& request, std::function<void()> pressed) override;

private:
    class Binding;

    std::filesystem::path program_;
    Log& log_;
};

// Whether a desktop portal that GNOME uses offers global shortcuts: a portal backend installed
// for GNOME that names the interface (GNOME 48 and later). Reads the backends' files, no bus.
bool gnomePortalOffersGlobalShortcuts();

} // namespace orvanta::gtk
