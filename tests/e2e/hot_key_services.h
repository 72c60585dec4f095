#pragma once

// What the global hot key is tried against: another X11 client holding the combination, a
// headless Wayland compositor, a stand-in for the desktop portal's global shortcuts, and a
// private store of GNOME's settings for its custom keybindings.
#include "harness.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Another program that grabs Control-Alt-Space (tests/e2e/key_grabber.cpp).
class KeyGrabber {
public:
    // Tries once and lets go: whether the X server let it have the combination now.
    static bool canGrab();
    // Grabs and holds the combination until destroyed; holds() tells whether it got it.
    KeyGrabber();
    bool holds();
    // Whether a press of the combination reached it.
    bool waitForPress(std::chrono::milliseconds timeout = 10s);
    bool pressed() const;

private:
    TempDir dir_;
    Process process_;
};

// A Wayland compositor without a screen or input devices (weston's headless backend), in a
// runtime folder of its own.
class HeadlessWayland {
public:
    HeadlessWayland();
    ~HeadlessWayland();
    HeadlessWayland(const HeadlessWayland&) = delete;
    HeadlessWayland& operator=(const HeadlessWayland&) = delete;
    // Whether its socket is there to connect to.
    bool up() const;
    // What a program needs to run on it rather than on the X display.
    std::map<std::string, std::string> environment() const;
    std::string output() const { return process_.output(); }

private:
    TempDir runtime_;
    Process process_;
};

// The desktop portal's global shortcuts on the session bus (tests/e2e/stand_in_portal.py),
// recording every call.
class StandInPortal {
public:
    explicit StandInPortal(const std::vector<std::string>& arguments = {});
    ~StandInPortal();
    StandInPortal(const StandInPortal&) = delete;
    StandInPortal& operator=(const StandInPortal&) = delete;

    // Whether it owns the portal's name on the bus.
    bool up();
    const std::vector<nlohmann::json>& records();
    // Waits for the first record of `event` and returns it.
    std::optional<nlohmann::json> waitFor(const std::string& event, std::chrono::milliseconds timeout = 15s);
    // The user presses the trigger of `shortcut`; returns how many sessions it was activated for.
    int press(const std::string& shortcut);
    std::string output() const { return process_.output(); }

private:
    TempDir dir_;
    fs::path recordFile_;
    GrowingFile lines_;
    size_t parsed_ = 0;
    std::vector<nlohmann::json> records_;
    Process process_;
};

// Another client on the session bus sends the portal's Activated signal straight to
// `destination`, as a forger would.
bool forgeActivation(const std::string& destination, const std::string& session, const std::string& shortcut);

// GNOME's settings in a key file of a profile's config folder (GSETTINGS_BACKEND=keyfile), read
// and written through the gsettings tool as a user's settings are; GNOME's settings daemon runs
// the custom keybindings it finds there.
class PrivateDesktopSettings {
public:
    static constexpr const char* mediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char* folder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
    // The application's entry, and a user's own.
    static inline const std::string ours = std::string(folder) + "orvanta-instruction/";
    static inline const std::string users = std::string(folder) + "custom0/";

    // `profile` is the environment of the profile whose config folder holds the file.
    explicit PrivateDesktopSettings(std::map<std::string, std::string> profile);

    // The profile's environment with the key file chosen, for the application and the daemon.
    const std::map<std::string, std::string>& environment() const { return environment_; }
    // What `gsettings` printed, without its last line end.
    std::string gsettings(const std::vector<std::string>& arguments) const;
    // The list of custom keybindings, in the text form: "['/org/…/custom0/']".
    std::string list() const { return gsettings({"get", mediaKeys, "custom-keybindings"}); }
    bool lists(const std::string& path) const { return list().find(path) != std::string::npos; }
    // A key of the entry at `path`, in the text form: "'Terminal'".
    std::string entry(const std::string& path, const std::string& key) const;
    void setEntry(const std::string& path, const std::string& key, const std::string& value) const;
    // The user's own entry "Terminal", alone in the list.
    void addUsersEntry(const std::string& binding) const;
    // Whether the user's entry is as addUsersEntry wrote it.
    bool usersEntryIs(const std::string& binding) const;

private:
    static std::string entrySchema(const std::string& path);

    std::map<std::string, std::string> environment_;
};

} // namespace e2e
