#pragma once

#include "config/config.h"
#include "window/main_window.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_environment.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_log.h"
#include "fakes/virtual_scheduler.h"
#include "platform/launcher.h"
#include "platform/secure_random.h"

#include <gtest/gtest.h>

namespace orvanta::testing {

class RecordingLauncher final : public Launcher {
public:
    std::vector<std::string> opened;
    void openUrl(const std::string& url) override { opened.push_back(url); }
};

// Counts up from a seed, so every draw differs and tests stay repeatable.
class CountingRandom final : public SecureRandom {
public:
    std::uint8_t next = 1;
    std::vector<std::uint8_t> bytes(std::size_t count) override
    {
        std::vector<std::uint8_t> out(count);
        for (auto& b : out) b = next++;
        return out;
    }
};

// Fresh fakes for every test, with the configuration reading from them.
class CoreFixture : public ::testing::Test {
public:
    CoreFixture() { Config::bind(settings, environment); }

    MemorySettings settings;
    MemorySettings windowState;
    FakeEnvironment environment;
    VirtualScheduler scheduler;
    RecordingLog log;
    FakeDesktop desktop;
    RecordingLauncher launcher;
    CountingRandom random;

    MainWindowPorts ports() { return MainWindowPorts{desktop, scheduler, windowState, log, launcher, random}; }
};

} // namespace orvanta::testing
