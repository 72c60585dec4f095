#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// What a run of the application is told from outside by benchmarks and tests, read once at start
// from the environment; users set none of it. Nothing else reads the environment.
struct RunOptions {
    // The badge poll's interval, shortened to put the poll under stress
    // (ORVANTA_BADGE_INTERVAL_MS: 100 ms and more, less than the minute it stands for).
    std::optional<std::chrono::milliseconds> badgeInterval {};
    // The first automatic bank run's delay after launch
    // (ORVANTA_BANK_FIRST_RUN_MS: 100 ms and more, less than the 90 s it stands for).
    std::optional<std::chrono::milliseconds> bankFirstRun {};
    // Where the start self-test saves its picture of the loading overlay; the self-test also has
    // every opening traced (ORVANTA_SMOKE_OPEN, a path).
    std::optional<std::string> selfTestPicture {};
    // Every opening traced in the log, for the self-test (ORVANTA_SMOKE_OPEN set, also empty).
    bool traceOpenings = false;
    // The engine's stand-in microphone and camera, for a display without either
    // (ORVANTA_MOCK_CAPTURE_DEVICES, set to anything).
    bool mockCaptureDevices = false;
    // Another program for the trial run of the web processes' sandbox, standing for a system that
    // cannot make the namespaces (ORVANTA_SANDBOX_PROBE, a path); the engine's own run is as ever.
    std::optional<std::string> sandboxProbe {};
    // The global hot key through GNOME's custom keybindings whatever the display, so that a test
    // on GNOME's X11 session can have the desktop's settings daemon run it
    // (ORVANTA_CUSTOM_KEYBINDINGS, set to anything).
    bool customKeybindings = false;

    bool operator==(const RunOptions&) const = default;
};

// The options in `variable`'s values; a value out of its range or not a number is ignored, as if
// it were not set.
RunOptions readRunOptions(const std::function<std::optional<std::string>(std::string_view)>& variable);

} // namespace orvanta
