// The settings file as people leave it: a link into a folder of dotfiles, a link to a device, a
// pipe; seen by the application and by the defaults tool, each a program of its own.
#include "running_app_fixture.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace e2e {
namespace {

const std::string unreadableLine = "Orvanta settings: ";

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The defaults tool in a configuration folder of its own.
class DefaultsToolTest : public ::testing::Test {
protected:
    struct Run {
        std::optional<int> status;
        std::string output;
    };
    Run run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv {(buildDir() / "orvanta-defaults").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const fs::path output = home.path() / ("output-" + std::to_string(runs++));
        Process process(argv, {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}, output);
        // A pipe without a writer held the tool for good; a run ends at once.
        const auto status = process.wait(20s);
        return {status, process.output()};
    }

    TempDir home {"orvanta-defaults-tool"};
    const fs::path file = home.path() / "config" / "orvanta" / "defaults.json";
    int runs = 0;
};

TEST_F(DefaultsToolTest, AFileThatCannotBeReadIsReportedAndLeftAsItIs)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
        {"a pipe without a writer", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"broken JSON", [&] { std::ofstream(file) << "{\"BaseURL\": "; }, "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        c.make();
        const auto type = fs::symlink_status(file).type();
        for (const auto& arguments : std::vector<std::vector<std::string>> {{"read"}, {"read", "BaseURL"}}) {
            const Run read = run(arguments);
            EXPECT_EQ(read.status, 1) << read.output;
            EXPECT_NE(read.output.find("orvanta-defaults: cannot read " + file.string() + ": " + c.reason),
                      std::string::npos)
                << read.output;
            EXPECT_EQ(read.output.find("{}"), std::string::npos) << "no empty object: " << read.output;
        }
        EXPECT_EQ(fs::symlink_status(file).type(), type) << "reading leaves it as it was";
    }
    // What is no settings file is never written over.
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    fs::create_symlink("/dev/zero", file);
    const Run write = run({"write", "Notify", "false"});
    EXPECT_EQ(write.status, 1) << write.output;
    EXPECT_NE(write.output.find("not a regular file; nothing was changed"), std::string::npos) << write.output;
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "/dev/zero");
}

TEST_F(DefaultsToolTest, ALinkedSettingsFileIsWrittenThroughTheLink)
{
    const fs::path linked = home.path() / "dotfiles" / "orvanta.json";
    fs::create_directories(linked.parent_path());
    fs::create_directories(file.parent_path());
    std::ofstream(linked) << R"({"BaseURL": "http://linked.example"})";
    fs::create_symlink(linked, file);

    const Run write = run({"write", "Notify", "false"});
    EXPECT_EQ(write.status, 0) << write.output;
    ASSERT_TRUE(fs::is_symlink(file)) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(file), linked);
    EXPECT_EQ(nlohmann::json::parse(contentsOf(linked)),
              nlohmann::json::parse(R"({"BaseURL": "http://linked.example", "Notify": false})"));
    const Run read = run({"read", "Notify"});
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "false\n");
}

class SettingsFileTest : public RunningAppTest { };

// A settings file linked to an endless device was read until the memory ran out, and no window
// ever came. The application starts with the defaults, says why once, and leaves the link alone.
TEST_F(SettingsFileTest, AnAppWhoseSettingsFileIsALinkToADeviceStartsWithTheDefaults)
{
    fs::create_directories(profile.settingsFile().parent_path());
    fs::create_symlink("/dev/zero", profile.settingsFile());
    // The stand-in's address cannot be stored, so the first page is the default service's and
    // is not waited for.
    ASSERT_TRUE(app.start({.waitForFirstLoad = false})) << app.output();
    ASSERT_TRUE(waitUntil([&] { return linesContaining(app.output(), unreadableLine) > 0; }, 15s)) << app.output();
    EXPECT_TRUE(app.running());
    const std::string output = app.output();
    EXPECT_EQ(linesContaining(output,
                              unreadableLine + profile.settingsFile().string() +
                                  " cannot be read (not a regular file); the defaults apply"),
              1u)
        << output;
    EXPECT_TRUE(fs::is_symlink(profile.settingsFile()));
    EXPECT_EQ(fs::read_symlink(profile.settingsFile()), "/dev/zero");
}

} // namespace
} // namespace e2e
