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
        installRecordingDefaultApplication();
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

private:
    void installRecordingDefaultApplication()
    {
        const fs::path applications = profile.root() / "data" / "applications";
        fs::create_directories(applications);
        const fs::path script = profile.root() / "record-address";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << handedOver.string() << "'\n";
        ::chmod(script.c_str(), 0755);
        const std::vector<std::string> types = {"x-scheme-handler/http",
                                                "x-scheme-handler/https",
                                                "x-scheme-handler/mailto",
                                                "x-scheme-handler/tel",
                                                "inode/directory",
                                                "application/pdf",
                                                "text/plain"};
        std::ofstream entry(applications / "recorder.desktop");
        entry << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << script.string()
              << " %u\nNoDisplay=true\nMimeType=";
        for (const auto& type : types) entry << type << ";";
        entry << "\n";
        fs::create_directories(profile.root() / "config");
        std::ofstream defaults(profile.root() / "config" / "mimeapps.list");
        defaults << "[Default Applications]\n";
        for (const auto& type : types) defaults << type << "=recorder.desktop\n";
    }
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
