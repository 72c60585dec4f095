#pragma once

// The running application on the stand-in, in a profile whose default application for web,
// mail and phone addresses, folders and PDFs writes down every address it is handed.
#include "running_app_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace e2e {

class DesktopFixture : public RunningAppTest {
protected:
    void SetUp() override
    {
        profile.installRecordingDefaultApplication(handedOver);
        ASSERT_TRUE(app.start(startOptions())) << app.output();
    }
    // How the application starts.
    virtual StartOptions startOptions() const { return {}; }

    std::vector<std::string> handedOverAddresses() const
    {
        std::vector<std::string> out;
        std::ifstream in(handedOver);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    bool wasHandedOver(const std::string& address) const
    {
        const auto got = handedOverAddresses();
        return std::find(got.begin(), got.end(), address) != got.end();
    }

    fs::path handedOver = profile.root() / "handed-over.txt";
};

// A file manager on the session bus (python3-dbusmock) that records what it is asked to show.
class MockFileManager {
public:
    explicit MockFileManager(const fs::path& logFile);
    ~MockFileManager();
    // Whether it was asked to show an item whose address contains `text`.
    bool wasAskedToShow(const std::string& text) const;
    std::string calls() const;

private:
    std::string call(const std::vector<std::string>& arguments) const;
    Process process_;
};

} // namespace e2e
