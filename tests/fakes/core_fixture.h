#pragma once

#include "config/config.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_environment.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_log.h"
#include "fakes/virtual_scheduler.h"

#include <gtest/gtest.h>

namespace orvanta::testing {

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
};

} // namespace orvanta::testing
