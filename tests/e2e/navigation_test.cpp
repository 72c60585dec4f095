// What stays in the window and what goes to the desktop, with a recording stand-in for the
// default browser and mail program.
#include "harness.h"
#include "x11_window.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <thread>

namespace e2e {
namespace {

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        profile.writeSettings({{"BaseURL", standIn.base()}});
        installRecordingBrowser();
        app.emplace(startApp(profile));
        ASSERT_TRUE(waitUntil([&] { return !standIn.notes("loaded").empty(); })) << app->output();
    }
    void TearDown() override
    {
        if (HasFailure()) std::cerr << "The application said:\n" << app->output();
        app->terminate();
    }

    // The profile's default application for web, mail and phone addresses writes down what it gets.
    void installRecordingBrowser()
    {
        const fs::path applications = profile.root() / "data" / "applications";
        fs::create_directories(applications);
        const fs::path script = profile.root() / "record-address";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << handedOver.string() << "'\n";
        ::chmod(script.c_str(), 0755);
        std::ofstream(applications / "recorder.desktop")
            << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << script.string() << " %u\nNoDisplay=true\n"
            << "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;"
               "inode/directory;application/pdf;\n";
        fs::create_directories(profile.root() / "config");
        std::ofstream(profile.root() / "config" / "mimeapps.list")
            << "[Default Applications]\n"
            << "x-scheme-handler/http=recorder.desktop\nx-scheme-handler/https=recorder.desktop\n"
            << "x-scheme-handler/mailto=recorder.desktop\nx-scheme-handler/tel=recorder.desktop\n"
            << "inode/directory=recorder.desktop\napplication/pdf=recorder.desktop\n";
    }
    std::vector<std::string> handedOverAddresses()
    {
        std::vector<std::string> out;
        std::ifstream in(handedOver);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    bool open(const std::string& path) { return activateAction("open", "('" + path + "', '')"); }

    StandIn standIn{{"--beacon"}};
    Profile profile;
    fs::path handedOver = profile.root() / "handed-over.txt";
    std::optional<Process> app;
};

TEST_F(NavigationTest, AddressesOfOtherSitesAndMailLinksGoToTheDesktop)
{
    for (const std::string target : {"https://other.example/weiter", "mailto:team@orvanta.example"}) {
        ASSERT_TRUE(open("/test/go?to=" + target));
        EXPECT_TRUE(waitUntil([&] {
            const auto got = handedOverAddresses();
            return std::find(got.begin(), got.end(), target) != got.end();
        })) << target;
    }
    EXPECT_EQ(app->output().find("keine Verbindung"), std::string::npos) << "no offline page for another site";
}

TEST_F(NavigationTest, LocalFilesAreNeverHandedToTheDesktop)
{
    // The engine already keeps a web page from loading a local file; the window never hands one
    // over either.
    ASSERT_TRUE(open("/test/go?to=file:///etc/hostname"));
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor("/test/go?to=file:///etc/hostname").empty(); }));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(handedOverAddresses().empty());
}

TEST_F(NavigationTest, AFrameOfAnotherHostLoadsInPlace)
{
    ASSERT_TRUE(open("/test/bridge"));
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& request : standIn.requestsFor("/test/bridge-frame")) {
            if (request["host"].get<std::string>().rfind("localhost:", 0) == 0) return true;
        }
        return false;
    }));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(handedOverAddresses().empty());
}

TEST_F(NavigationTest, ASignInRunsInTheBrowserAndComesBackSignedIn)
{
    // The page goes to a sign-in path, as a click on "Mit Microsoft anmelden" does.
    ASSERT_TRUE(open("/test/go?to=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox"));
    std::string start;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& address : handedOverAddresses()) {
            if (address.find("/auth/app/start") != std::string::npos) start = address;
        }
        return !start.empty();
    })) << "the browser was not asked to start the sign-in";
    EXPECT_NE(start.find("next=%2Fauth%2Fmicrosoft%2Fstart%3Fnext%3D%252Finbox"), std::string::npos) << start;
    const std::regex challenge("&code_challenge=[A-Za-z0-9_-]{43}&code_challenge_method=S256$");
    EXPECT_TRUE(std::regex_search(start, challenge)) << start;
    EXPECT_TRUE(standIn.requestsFor("/auth/microsoft/start?next=%2Finbox").empty()) << "the window never loads it";

    // The browser's part: the identity flow, which ends at the application's callback address.
    httplib::Client browser("127.0.0.1", standIn.port());
    const auto begin = browser.Get(start.substr(start.find("/auth/app/start")));
    ASSERT_TRUE(begin && begin->status == 302);
    const std::string flow = begin->get_header_value("Location").substr(std::string("/idp?flow=").size());
    const auto approved = browser.Post("/idp/approve", httplib::Params{{"flow", flow}, {"name", "Anna"}});
    ASSERT_TRUE(approved && approved->status == 302);
    const std::string callback = approved->get_header_value("Location");
    ASSERT_EQ(callback.rfind("orvanta://callback?t=", 0), 0u) << callback;

    Process handOver({(buildDir() / "orvanta").string(), callback}, profile.environment(), profile.root() / "callback.log");
    EXPECT_EQ(handOver.wait(15s), 0);
    ASSERT_TRUE(waitUntil([&] { return !standIn.notes("redeemed").empty(); }));
    EXPECT_EQ(standIn.notes("redeemed").front()["detail"], "ok") << "the verifier matched the challenge";
    EXPECT_TRUE(waitUntil([&] {
        const auto landed = standIn.requestsFor("/inbox");
        return !landed.empty() && landed.back()["signedIn"] == true;
    })) << "the window is signed in on the page the callback names";
}

TEST_F(NavigationTest, AnAttachmentLandsUnderAFreeNameAndIsShownSelected)
{
    app->terminate();
    const fs::path folder = profile.root() / "Ablage";
    fs::create_directories(folder);
    std::ofstream(folder / "Rechnung.pdf") << "alt";
    std::ofstream(folder / "Rechnung 2.pdf") << "alt";
    profile.writeSettings({{"BaseURL", standIn.base()}, {"DownloadAsk", false}, {"DownloadDir", folder.string()}});
    app.emplace(startApp(profile, {}, "downloads.log"));
    ASSERT_TRUE(waitUntil([&] { return standIn.notes("loaded").size() >= 2; }));

    // A file manager on the session bus that records what it is asked to show.
    Process fileManager({"/usr/bin/python3", "-m", "dbusmock", "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1"},
                        {}, profile.root() / "file-manager.log");
    const auto mock = [](std::vector<std::string> call) {
        std::vector<std::string> argv{"/usr/bin/gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
                                      "--object-path", "/org/freedesktop/FileManager1", "--method"};
        argv.insert(argv.end(), call.begin(), call.end());
        const fs::path output = fs::temp_directory_path() / ("orvanta-mock-" + std::to_string(::getpid()));
        Process gdbus(argv, {}, output);
        gdbus.wait(10s);
        std::string text = gdbus.output();
        fs::remove(output);
        return text;
    };
    ASSERT_TRUE(waitUntil([&] {
        return mock({"org.freedesktop.DBus.Mock.AddMethod", "", "ShowItems", "ass", "", ""}).find("()") != std::string::npos;
    }));

    ASSERT_TRUE(open("/test/go?to=%2Fatt%2FRechnung.pdf"));
    const fs::path expected = folder / "Rechnung 3.pdf";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(expected) && fs::file_size(expected) > 10; })) << app->output();
    EXPECT_EQ(fs::file_size(folder / "Rechnung.pdf"), 3u) << "nothing was overwritten";
    EXPECT_TRUE(waitUntil([&] {
        return mock({"org.freedesktop.DBus.Mock.GetCalls"}).find("Rechnung%203.pdf") != std::string::npos;
    })) << "the file manager was asked to show the file: " << mock({"org.freedesktop.DBus.Mock.GetCalls"});
    fileManager.terminate();
}

TEST_F(NavigationTest, AnAttachmentAskedForInANewWindowGoesToDownloadsAndOpens)
{
    ASSERT_TRUE(open("/test/new-window?to=%2Fatt%2FAngebot.pdf"));
    ASSERT_TRUE(waitUntil([&] { return !standIn.requestsFor("/test/new-window?to=%2Fatt%2FAngebot.pdf").empty(); }));
    std::this_thread::sleep_for(500ms);
    X11 x11;
    const auto window = x11.findWindow(app->pid(), "Orvanta");
    ASSERT_TRUE(window);
    const Geometry frame = x11.geometry(*window);
    clickAt(frame.x + frame.width / 2, frame.y + frame.height / 2); // the page's link opens a new window
    const fs::path expected = profile.root() / "Downloads" / "Angebot.pdf";
    ASSERT_TRUE(waitUntil([&] { return fs::exists(expected) && fs::file_size(expected) > 10; })) << app->output();
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& address : handedOverAddresses()) {
            if (address.find("Downloads/Angebot.pdf") != std::string::npos) return true;
        }
        return false;
    })) << "opened in its default application";
}

TEST_F(NavigationTest, ASignInCallbackWithNoSignInUnderWayDoesNothing)
{
    Process callback = startApp(profile, {}, "callback.log");
    Process second({(buildDir() / "orvanta").string(), "orvanta://callback?t=forged&next=%2Finbox"}, profile.environment(),
                   profile.root() / "second.log");
    EXPECT_EQ(second.wait(15s), 0);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(standIn.requestsFor("/auth/app/redeem?t=forged&next=%2Finbox&code_verifier=").empty());
    for (const auto& request : standIn.records()) {
        EXPECT_EQ(request.value("target", "").rfind("/auth/app/redeem", 0), std::string::npos);
    }
    callback.wait(5s);
}

} // namespace
} // namespace e2e
