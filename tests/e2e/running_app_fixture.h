#pragma once

// The fixture of every suite that runs the application: a RunningApp that the suite starts as
// it needs, and the application's own words in the report of a test that failed.
#include "running_app.h"

#include <gtest/gtest.h>

#include <iostream>

namespace e2e {

class RunningAppTest : public ::testing::Test {
protected:
    explicit RunningAppTest(const std::vector<std::string>& standInArguments = {})
        : app(standInArguments)
    {
    }
    void TearDown() override
    {
        if (HasFailure()) std::cerr << "The application said:\n" << app.output();
        if (app.running()) app.terminate();
    }

    RunningApp app;
    StandIn& standIn = app.standIn();
    const Profile& profile = app.profile();
};

} // namespace e2e
