#pragma once

#include "app/app_delegate.h"
#include "config/config.h"
#include "fakes/counting_random.h"
#include "fakes/fake_bank.h"
#include "fakes/fake_contacts.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_environment.h"
#include "fakes/fake_global_shortcuts.h"
#include "fakes/fake_launcher.h"
#include "fakes/fake_menu_bar.h"
#include "fakes/fake_network.h"
#include "fakes/fake_shell.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_log.h"
#include "fakes/virtual_scheduler.h"
#include "window/main_window.h"

#include <gtest/gtest.h>

#include <set>

namespace orvanta::testing {

// Fresh fakes for every test, and the configuration reading from them.
class CoreFixture : public ::testing::Test {
public:
    MemorySettings settings;
    MemorySettings windowState;
    FakeEnvironment environment;
    RecordingLog log;
    Config config {settings, environment, &log};
    VirtualScheduler scheduler;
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
    FakeNetworkMonitor network;
    FakePointerDevices pointers;
    FakeApplications applications;
    FakeScriptRunner scripts;
    FakePropertyListReader propertyLists;
    FakeLocalTime localTime;
    BankDesktop bankDesktop {applications, scripts, propertyLists, localTime};
    // What a benchmark or a test would tell the run.
    RunOptions options;

    MainWindowParts ports()
    {
        return MainWindowParts {config, settings, windowState, environment, desktop,  scheduler,
                                log,    launcher, random,      dialogs,     pointers, options};
    }
    AppParts appParts()
    {
        return AppParts {config,        settings,   windowState, environment, desktop, scheduler, log,
                         launcher,      random,     dialogs,     http,        cookies, notifier,  statusItem,
                         launcherBadge, loginItems, shortcuts,   updateHttp,  menuBar, contacts,  contactsAccess,
                         network,       pointers,   bankDesktop, options};
    }
    // The update offers and the tray item, each made from its own parts as the delegate makes
    // them, the tray's update entry following every decision; the first check is under way.
    struct OffersAndTray {
        std::shared_ptr<UpdateOffers> offers;
        std::shared_ptr<TrayItem> tray;
    };
    OffersAndTray startOffersWithTray()
    {
        auto offers = std::make_shared<UpdateOffers>(
            UpdateOffers::Parts {config, scheduler, updateHttp, UpdaterParts {config, updateHttp, dialogs, launcher}});
        auto tray = std::make_shared<TrayItem>(
            TrayItem::Parts {statusItem, launcherBadge, loginItems, *offers, config, settings, environment});
        offers->onDecided = [weak = std::weak_ptr<TrayItem>(tray)] {
            if (auto tray = weak.lock()) tray->refresh();
        };
        tray->show({});
        offers->start();
        scheduler.runDue();
        return {offers, tray};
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
