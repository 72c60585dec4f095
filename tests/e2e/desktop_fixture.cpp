/*
 * Runs a python-dbusmock process that answers on the session bus as the desktop's file manager,
 * and questions it through gdbus. Construction waits until the mock accepts a method, after which
 * the recorded calls are searched as plain text.
 */
#include "desktop_fixture.h"

namespace e2e {

MockFileManager::MockFileManager(const fs::path& logFile)
    : process_({"/usr/bin/python3", "-m", "dbusmock", "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                "org.freedesktop.FileManager1"},
               {}, logFile)
{
    // The process needs time to take its bus name, so adding the method is itself the readiness
    // probe: gdbus prints "()" once it succeeds. "ass" means an array of strings and one string.
    const bool ready = waitUntil([&] {
        return call({"org.freedesktop.DBus.Mock.AddMethod", "", "ShowItems", "ass", "", ""}).find("()") !=
            std::string::npos;
    });
    EXPECT_TRUE(ready) << "the mock file manager did not come up";
}

MockFileManager::~MockFileManager()
{
    process_.terminate();
}

bool MockFileManager::wasAskedToShow(const std::string& text) const
{
    return calls().find(text) != std::string::npos;
}

std::string MockFileManager::calls() const
{
    return call({"org.freedesktop.DBus.Mock.GetCalls"});
}

std::string MockFileManager::call(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv {"/usr/bin/gdbus",
                                   "call",
                                   "--session",
                                   "--dest",
                                   "org.freedesktop.FileManager1",
                                   "--object-path",
                                   "/org/freedesktop/FileManager1",
                                   "--method"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The name is fixed per test process, so successive calls reuse it.
    const fs::path output = fs::temp_directory_path() / ("orvanta-mock-" + std::to_string(::getpid()));
    Process gdbus(argv, {}, output);
    gdbus.wait(10s);
    std::string text = gdbus.output();
    fs::remove(output);
    return text;
}

} // namespace e2e
