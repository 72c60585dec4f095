#pragma once

#include "app/app_delegate.h"
#include "config/config.h"
#include "fakes/counting_random.h"
#include "fakes/fake_bank.h"
#include "fakes/fake_contacts.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_environment.h"
#include "fakes/fake_global_shortcuts.h"
#include "fakes/fake_launcher.h"
#include "fakes/fake_menu_bar.h"
#include "fakes/fake_network.h"
#include "fakes/fake_shell.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_log.h"
#include "fakes/virtual_scheduler.h"
#include "ports/dialogs.h"
#include "window/main_window.h"

#include <gtest/gtest.h>

#include <set>

namespace orvanta::testing {

class FakeDialogs final : public Dialogs {
public:
    std::vector<SaveRequest> saveRequests;
    std::function<void(std::optional<std::filesystem::path>)> pendingSave;
    std::vector<std::pair<std::string, std::string>> alerts;
    std::vector<FolderRequest> folderRequests;
    std::function<void(std::optional<std::filesystem::path>)> pendingFolder;
    std::vector<Choice> choices;
    std::function<void(std::size_t)> pendingChoice;
    void askSaveLocation(const SaveRequest& request,
                         std::function<void(std::optional<std::filesystem::path>)> answer) override
    {
        saveRequests.push_back(request);
        pendingSave = std::move(answer);
    }
    void chooseFolder(const FolderRequest& request,
                      std::function<void(std::optional<std::filesystem::path>)> answer) override
    {
        folderRequests.push_back(request);
        pendingFolder = std::move(answer);
    }
    void showAlert(const std::string& title, const std::string& message) override
    {
        alerts.emplace_back(title, message);
    }
    void askChoice(const Choice& choice, std::function<void(std::size_t)> answer) override
    {
        choices.push_back(choice);
        pendingChoice = std::move(answer);
    }
    // The user chooses a button of the choice shown last; the dialog goes away first.
    void choose(std::size_t button)
    {
        auto answer = std::move(pendingChoice);
        pendingChoice = nullptr;
        answer(button);
    }

    std::vector<PageAlert> pageAlerts;
    std::function<void(const PageAlertResponse&)> pendingPageAlert;
    std::vector<FileChoice> fileChoices;
    std::function<void(std::optional<std::vector<std::filesystem::path>>)> pendingFiles;
    void showPageAlert(const PageAlert& alert, std::function<void(const PageAlertResponse&)> answer) override
    {
        pageAlerts.push_back(alert);
        pendingPageAlert = std::move(answer);
    }
    void chooseFiles(const FileChoice& choice,
                     std::function<void(std::optional<std::vector<std::filesystem::path>>)> answer) override
    {
        fileChoices.push_back(choice);
        pendingFiles = std::move(answer);
    }
    // The page's dialog shown last ends; it goes away first.
    void endPageAlert(std::optional<std::size_t> button, const std::string& fieldText = "")
    {
        std::exchange(pendingPageAlert, nullptr)(PageAlertResponse {button, fieldText});
    }
};

// Fresh fakes for every test, with the configuration reading from them.
class CoreFixture : public ::testing::Test {
public:
    CoreFixture() { Config::bind(settings, windowState, environment); }

    MemorySettings settings;
    MemorySettings windowState;
    FakeEnvironment environment;
    VirtualScheduler scheduler;
    RecordingLog log;
    FakeDesktop desktop;
    RecordingLauncher launcher;
    CountingRandom random;
    FakeDialogs dialogs;
    FakeHttpClient http;
    // The update check's own session.
    FakeHttpClient updateHttp;
    FakeCookieStore cookies {scheduler, desktop.journal};
    FakeNotifier notifier {desktop.journal};
    FakeStatusItem statusItem {desktop.journal};
    FakeLauncherBadge launcherBadge;
    FakeLoginItems loginItems;
    FakeGlobalShortcuts shortcuts {desktop.journal};
    FakeMenuBar menuBar {desktop.journal};
    FakeContactStore contacts;
    MemoryContactsAccess contactsAccess;
    FakeApplications applications;
    FakeScriptRunner scripts;
    FakePropertyListReader propertyLists;
    FakeLocalTime localTime;
    BankDesktop bankDesktop {applications, scripts, propertyLists, localTime};
    // What a benchmark or a test would tell the run.
    RunOptions options;

    MainWindowPorts ports() { return MainWindowPorts {desktop, scheduler, log, launcher, random, dialogs, options}; }
    AppPorts appPorts()
    {
        return AppPorts {desktop,       scheduler,      log,         launcher,   random,
                         dialogs,       http,           cookies,     notifier,   statusItem,
                         launcherBadge, loginItems,     shortcuts,   updateHttp, menuBar,
                         contacts,      contactsAccess, bankDesktop, options};
    }
    // The launch as the shell runs it, on to the engine's start of the first page's load, which
    // brings up the rest of the launch.
    void launchUntilFirstLoadStarted(AppDelegate& delegate)
    {
        delegate.applicationDidFinishLaunching();
        desktop.webView->report([](WebViewDelegate& view) { view.didStartNavigation(); });
    }
};

} // namespace orvanta::testing
