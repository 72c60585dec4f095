// The Debian package as a user gets it, unpacked into a root of its own: what it holds, its
// program against the stand-in with the packaged desktop entry and icons, the tray's icons found
// in the installed theme, and the bus starting the program through the packaged service file
// when a notification's action arrives while it is not running.
#include "config/contract.h"
#include "running_app_fixture.h"
#include "tray_menu.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace e2e {
namespace {

constexpr const char* caseFromNotification = "/arbeitsplatz?v=1042&von=mitteilung";

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of a desktop entry or service file's key in its first group.
std::optional<std::string> keyValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return std::nullopt;
}

// The desktop's data folders, as this machine has them.
std::string systemDataFolders()
{
    const char* system = std::getenv("XDG_DATA_DIRS");
    return system != nullptr && *system != '\0' ? system : "/usr/local/share:/usr/share";
}

// The desktop's data folders with the unpacked package's in front, as for a user who installed it.
std::string dataFoldersWith(const fs::path& share)
{
    return share.string() + ":" + systemDataFolders();
}

// The package's files, unpacked once for the suite.
class PackageTest : public RunningAppTest {
protected:
    static void SetUpTestSuite()
    {
        const char* named = std::getenv("ORVANTA_PACKAGE");
        if (named == nullptr || *named == '\0') return;
        package_ = fs::absolute(named);
        unpacked_ = new TempDir("orvanta-package-root");
        unpackedOutput_ = outputOf({"/usr/bin/dpkg-deb", "-x", package_.string(), unpacked_->path().string()});
    }
    static void TearDownTestSuite()
    {
        delete unpacked_;
        unpacked_ = nullptr;
    }
    void SetUp() override
    {
        if (package_.empty()) GTEST_SKIP() << "ORVANTA_PACKAGE names no package; scripts/test builds one and sets it";
        ASSERT_TRUE(fs::is_regular_file(package_)) << package_ << " is missing";
        ASSERT_TRUE(fs::is_regular_file(installed("usr/bin/orvanta"))) << "not unpacked: " << unpackedOutput_;
    }

    static fs::path installed(const std::string& path) { return unpacked_->path() / path; }
    bool insidePackage(const std::string& file) const
    {
        return !file.empty() && file.rfind(unpacked_->path().string() + "/", 0) == 0;
    }

    static inline fs::path package_;
    static inline TempDir* unpacked_ = nullptr;
    static inline std::string unpackedOutput_;
};

TEST_F(PackageTest, HoldsTheProgramsAndTheirDesktopFilesButNotTheStandIn)
{
    for (const char* path : {
             "usr/bin/orvanta",
             "usr/bin/orvanta-defaults",
             "usr/share/applications/app.orvanta.Desktop.desktop",
             "usr/share/dbus-1/services/app.orvanta.Desktop.service",
             "usr/share/metainfo/app.orvanta.Desktop.metainfo.xml",
             "usr/share/icons/hicolor/scalable/apps/app.orvanta.Desktop.svg",
             "usr/share/icons/hicolor/scalable/status/orvanta-tray-symbolic.svg",
             "usr/share/icons/hicolor/scalable/status/orvanta-tray-full-symbolic.svg",
             "usr/share/man/man1/orvanta-defaults.1.gz",
             "usr/share/doc/orvanta/copyright",
         }) {
        EXPECT_TRUE(fs::is_regular_file(installed(path))) << path;
    }
    for (const auto& entry : fs::recursive_directory_iterator(unpacked_->path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("workspace"), std::string::npos) << "the stand-in is packaged: " << entry.path();
        EXPECT_EQ(name.find("test"), std::string::npos) << "a test program is packaged: " << entry.path();
    }
    // The libraries the program links, found by dpkg-shlibdeps rather than listed by hand.
    const std::string depends = outputOf({"/usr/bin/dpkg-deb", "-f", package_.string(), "Depends"});
    for (const char* library : {"libwebkit2gtk-4.1-0", "libgtk-3-0", "libayatana-appindicator3-1"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
    // The programs the engine runs its web processes' sandbox with, which no library links, and
    // the dictionaries the page's text fields are checked with, which the engine loads by name.
    for (const char* helper : {"bubblewrap", "xdg-dbus-proxy", "hunspell-de-de", "hunspell-en-us"}) {
        EXPECT_NE(depends.find(helper), std::string::npos) << depends;
    }
    const std::string version = outputOf({"/usr/bin/dpkg-deb", "-f", package_.string(), "Version"});
    EXPECT_EQ(version, std::string(ORVANTA_TEST_VERSION) + "\n");
}

// The address-book module lies in the installation's own library folder, beside which the
// program looks for it, and loads there with every library it needs, which the package depends on.
TEST_F(PackageTest, TheAddressBookModuleIsInstalledWhereTheProgramLoadsIt)
{
    std::vector<fs::path> modules;
    for (const auto& entry : fs::recursive_directory_iterator(installed("usr/lib"))) {
        if (entry.path().filename() == "address-book.so" && entry.path().parent_path().filename() == "orvanta") {
            modules.push_back(entry.path());
        }
    }
    ASSERT_EQ(modules.size(), 1u) << "one address-book module under usr/lib/…/orvanta";
    void* module = dlopen(modules[0].c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_NE(dlsym(module, "orvanta_contact_store_new"), nullptr);
    dlclose(module);

    const std::string depends = outputOf({"/usr/bin/dpkg-deb", "-f", package_.string(), "Depends"});
    EXPECT_NE(depends.find("libebook-1.2-"), std::string::npos) << depends;
    const std::string needed = outputOf({"/usr/bin/readelf", "-d", installed("usr/bin/orvanta").string()});
    EXPECT_EQ(needed.find("libebook"), std::string::npos) << "the program itself links the address book";
}

// What the desktop reads from the entry and the service file, next to what the program expects:
// its callback scheme, its bus name and the option that makes it a bus-started service.
TEST_F(PackageTest, TheDesktopEntryAndTheServiceFileStartTheInstalledProgram)
{
    const std::string entry = fileText(installed("usr/share/applications/app.orvanta.Desktop.desktop"));
    const std::string service = fileText(installed("usr/share/dbus-1/services/app.orvanta.Desktop.service"));
    struct Case {
        const char* name;
        const std::string& text;
        std::string key;
        std::string expected;
    };
    const Case cases[] = {
        {"program", entry, "Exec", "/usr/bin/orvanta %u"},
        {"callback scheme", entry, "MimeType",
         "x-scheme-handler/" + std::string(orvanta::Contract::authCallbackScheme) + ";"},
        {"started through the bus", entry, "DBusActivatable", "true"},
        {"start notification", entry, "StartupNotify", "true"},
        {"icon", entry, "Icon", "app.orvanta.Desktop"},
        {"bus name", service, "Name", "app.orvanta.Desktop"},
        {"service program", service, "Exec", "/usr/bin/orvanta --gapplication-service"},
    };
    for (const auto& c : cases) EXPECT_EQ(keyValue(c.text, c.key), c.expected) << c.name;

    // A launcher finds the entry's icon in the installed theme.
    const auto icon = lookUpIcons({"app.orvanta.Desktop"}, "", dataFoldersWith(installed("usr/share")));
    EXPECT_TRUE(insidePackage(icon[0])) << "found: '" << icon[0] << "'";
}

// A distribution installs under a prefix of its choice into a root of its own: everything lands
// there, and the files that name the program name it where the prefix puts it.
TEST(InstallTest, HonoursThePrefixAndTheDestinationRoot)
{
    TempDir destination("orvanta-install");
    const std::string prefix = "/opt/orvanta-test";
    const std::string said = outputOf({ORVANTA_CMAKE, "--install", buildDir().string(), "--prefix", prefix},
                                      {{"DESTDIR", destination.path().string()}});
    const fs::path root = destination.path() / "opt" / "orvanta-test";
    ASSERT_TRUE(fs::is_regular_file(root / "bin" / "orvanta")) << said;

    for (const auto& entry : fs::recursive_directory_iterator(destination.path())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(entry.path().string().rfind(root.string() + "/", 0), 0u) << "outside the prefix: " << entry.path();
        EXPECT_EQ(entry.path().filename().string().find("workspace"), std::string::npos) << entry.path();
    }
    const std::string entry = fileText(root / "share/applications/app.orvanta.Desktop.desktop");
    const std::string service = fileText(root / "share/dbus-1/services/app.orvanta.Desktop.service");
    EXPECT_EQ(keyValue(entry, "Exec"), prefix + "/bin/orvanta %u");
    EXPECT_EQ(keyValue(service, "Exec"), prefix + "/bin/orvanta --gapplication-service");
}

TEST_F(PackageTest, TheInstalledProgramLoadsTheFirstPageAndItsTrayIconsResolveInTheInstalledTheme)
{
    const std::string dataFolders = dataFoldersWith(installed("usr/share"));
    ASSERT_TRUE(app.start(
        {.environment = {{"XDG_DATA_DIRS", dataFolders}}, .program = {installed("usr/bin/orvanta").string()}}))
        << "no first page";
    EXPECT_TRUE(waitUntil([&] { return app.x11().findWindow(app.pid(), RunningApp::title).has_value(); }))
        << "no window";

    // The tray host reads the item's icon and the folder to look for it in first.
    const std::string iconName = trayItemProperty("IconName");
    const std::string themePath = trayItemProperty("IconThemePath");
    ASSERT_FALSE(iconName.empty());
    EXPECT_EQ(fs::path(themePath), installed("usr/share/orvanta/tray-icons")) << "the item names another icon folder";

    // Both of the tray's icons, as a host whose own data folders know nothing of the package
    // finds them: only through the folder the item names, before its data folders or alone.
    const std::vector<std::string> names {iconName, "orvanta-tray-symbolic", "orvanta-tray-full-symbolic"};
    for (const bool alone : {false, true}) {
        const auto files = lookUpIcons(names, themePath, systemDataFolders(), alone);
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(insidePackage(files[i]))
                << names[i] << (alone ? " in the item's folder alone" : "") << " resolved to '" << files[i] << "'";
        }
    }
}

// A bus of the test's own, as the desktop's session bus with the package installed: its service
// folder holds the packaged service file, moved to the unpacked root the way the whole package is.
class SessionBusWithThePackage {
public:
    SessionBusWithThePackage(const fs::path& serviceFile, const fs::path& root,
                             std::map<std::string, std::string> environment)
        : dir_("orvanta-package-bus")
        , address_("unix:path=" + (dir_.path() / "bus").string())
    {
        fs::create_directories(dir_.path() / "services");
        std::string service = fileText(serviceFile);
        const std::string program = "/usr/bin/orvanta";
        if (const auto at = service.find("Exec=" + program); at != std::string::npos) {
            service.replace(at + 5, program.size(), (root / "usr/bin/orvanta").string());
        }
        std::ofstream(dir_.path() / "services" / serviceFile.filename()) << service;
        std::ofstream(dir_.path() / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n"
            << "  <listen>" << address_ << "</listen>\n"
            << "  <servicedir>" << (dir_.path() / "services").string() << "</servicedir>\n"
            << "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
        // The programs the bus starts inherit its environment: the profile, and this bus as theirs.
        environment["DBUS_SESSION_BUS_ADDRESS"] = address_;
        // No accessibility bus is on this one.
        environment["NO_AT_BRIDGE"] = "1";
        daemon_.emplace(std::vector<std::string> {"/usr/bin/dbus-daemon", "--nofork",
                                                  "--config-file=" + (dir_.path() / "bus.conf").string()},
                        environment, dir_.path() / "bus.log");
        EXPECT_TRUE(waitUntil([&] { return fs::exists(dir_.path() / "bus"); })) << "the bus did not start";
    }
    ~SessionBusWithThePackage()
    {
        // The started program and its engine processes, then the bus.
        if (const auto started = owner("app.orvanta.Desktop")) {
            const auto tree = processTree(*started);
            ::kill(*started, SIGTERM);
            waitUntil([&] { return processEnded(*started); }, 10s);
            for (pid_t member : tree) {
                if (!processEnded(member)) ::kill(member, SIGKILL);
            }
        }
        daemon_->terminate();
    }

    // gdbus on this bus.
    std::string call(const std::string& destination, const std::string& path, const std::vector<std::string>& method)
    {
        std::vector<std::string> argv {"/usr/bin/gdbus", "call",      "--session",     "--timeout", "60",
                                       "--dest",         destination, "--object-path", path,        "--method"};
        argv.insert(argv.end(), method.begin(), method.end());
        return outputOf(argv, {{"DBUS_SESSION_BUS_ADDRESS", address_}});
    }
    // The process that owns `name` on this bus.
    std::optional<pid_t> owner(const std::string& name)
    {
        std::smatch match;
        const std::string answer = call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        {"org.freedesktop.DBus.GetConnectionUnixProcessID", name});
        if (!std::regex_search(answer, match, std::regex(R"(\(uint32 (\d+),\))"))) return std::nullopt;
        return static_cast<pid_t>(std::stoi(match[1]));
    }
    // What the bus and the programs it started said.
    std::string output() const { return daemon_->output(); }

private:
    TempDir dir_;
    std::string address_;
    std::optional<Process> daemon_;
};

TEST_F(PackageTest, OpeningACaseWhileTheProgramIsNotRunningStartsItThroughTheBusAndOpensTheCase)
{
    const fs::path serviceFile = installed("usr/share/dbus-1/services/app.orvanta.Desktop.service");
    ASSERT_TRUE(fs::is_regular_file(serviceFile));
    profile.writeSettings({{"BaseURL", standIn.base()}});
    auto environment = profile.environment();
    environment["XDG_DATA_DIRS"] = dataFoldersWith(installed("usr/share"));
    SessionBusWithThePackage bus(serviceFile, unpacked_->path(), environment);
    ASSERT_FALSE(bus.owner("app.orvanta.Desktop")) << "the program runs already";

    // What the desktop's notification service sends when the user clicks a case's notification.
    const std::string answer =
        bus.call("app.orvanta.Desktop", "/app/orvanta/Desktop",
                 {"org.freedesktop.Application.ActivateAction", "open",
                  std::string("[<('") + caseFromNotification + "', 'Angebot Dachsanierung')>]", "{}"});
    ASSERT_EQ(answer, "()\n") << bus.output();
    EXPECT_TRUE(standIn.waitForNote("loaded", caseFromNotification, 0, 30s)) << "the case did not open\n"
                                                                             << bus.output();

    const auto started = bus.owner("app.orvanta.Desktop");
    ASSERT_TRUE(started);
    std::string commandLine = fileText("/proc/" + std::to_string(*started) + "/cmdline");
    std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
    EXPECT_EQ(commandLine, installed("usr/bin/orvanta").string() + " --gapplication-service ");
    // The user who clicked sees the case in the window.
    EXPECT_TRUE(waitUntil([&] {
        const auto window = app.x11().findWindow(*started, RunningApp::title);
        return window && app.x11().isViewable(*window);
    })) << "no window";
}

} // namespace
} // namespace e2e
