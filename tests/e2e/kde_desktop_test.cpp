// The application, run from the build tree, on KDE Plasma 5.27's Wayland compositor
// (tests/e2e/kde-desktop-run): its hot key goes through the desktop portal of that version, which
// reads the shortcuts from CreateSession's options and opens System Settings' shortcuts page when
// asked to bind them. The desktop's shortcut service invokes the shortcut in place of a press of
// its keys, which the compositor's virtual output takes from no one.
#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace e2e {
namespace {

// The portal names the shortcut service's component by the session's token.
constexpr const char* component = "orvanta_shortcut_instruction";
// Control+Alt+Space as the shortcut service writes keys: Qt's modifiers and key code.
constexpr const char* controlAltSpace = "201326624";

class KdeDesktopTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        const char* folder = std::getenv("ORVANTA_KDE_DESKTOP");
        if (folder == nullptr || *folder == '\0')
            GTEST_SKIP() << "runs on the desktop tests/e2e/kde-desktop-run starts";
        run = folder;
    }

    StartOptions onKde() const
    {
        StartOptions options;
        options.environment = {
            {"GDK_BACKEND", "wayland"},
            {"WAYLAND_DISPLAY", std::getenv("WAYLAND_DISPLAY")},
            {"XDG_RUNTIME_DIR", std::getenv("XDG_RUNTIME_DIR")},
        };
        // There is no X11 window to wait for; the start page's load event tells the start is done.
        options.waitForWindow = false;
        return options;
    }

    // A call on the session bus with gdbus; what it printed.
    std::string busCall(const std::vector<std::string>& arguments) const
    {
        const fs::path output = run / "bus-call-output";
        std::vector<std::string> argv {"/usr/bin/gdbus", "call", "--session"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Process call(argv, {}, output);
        call.wait(10s);
        const std::string said = call.output();
        fs::remove(output);
        return said;
    }
    // The keys the shortcut service holds for the application's shortcut.
    std::string shortcutKeys() const
    {
        return busCall({"--dest", "org.kde.kglobalaccel", "--object-path", "/kglobalaccel", "--method",
                        "org.kde.KGlobalAccel.shortcutKeys",
                        std::string("['") + component + "', 'instruction', '" + component + "', 'Anweisung geben']"});
    }
    // The shortcut service runs the shortcut's action, as a press of its keys does.
    bool invoke() const
    {
        const std::string said =
            busCall({"--dest", "org.kde.kglobalaccel", "--object-path", std::string("/component/") + component,
                     "--method", "org.kde.kglobalaccel.Component.invokeShortcut", "instruction"});
        return said.find("()") != std::string::npos;
    }
    // What the desktop's programs handed to xdg-open: the System Settings page, if any.
    std::string opened() const
    {
        std::ifstream in(run / "opened.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool waitForPrompt(size_t first) { return standIn.waitForNote("prompt", RunningApp::startPage, first).has_value(); }

    fs::path run;
};

TEST_F(KdeDesktopTest, TheHotKeyIsBoundAtEveryStartAndNoSettingsOpen)
{
    for (int start = 1; start <= 2; ++start) {
        ASSERT_TRUE(app.start(onKde())) << app.output();
        ASSERT_TRUE(waitUntil([&] { return shortcutKeys().find(controlAltSpace) != std::string::npos; }))
            << "start " << start << ": " << shortcutKeys();
        const size_t records = standIn.recordCount();
        ASSERT_TRUE(invoke()) << "start " << start;
        EXPECT_TRUE(waitForPrompt(records)) << "start " << start;
        EXPECT_EQ(app.output().find("Tastenkürzel"), std::string::npos) << app.output();
        EXPECT_EQ(app.terminate(), 0);
    }
    EXPECT_EQ(opened(), "") << "System Settings would take the focus at every start";
}

} // namespace
} // namespace e2e
