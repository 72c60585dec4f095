#include "app/app_delegate.h"

#include "app/status_menu.h"
#include "config/config.h"
#include "config/contract.h"

#include <cassert>

namespace orvanta {

AppDelegate::AppDelegate(AppPorts ports)
    : ports_(ports)
    , badge_(BadgePoller::create(BadgePollerPorts {ports.config, ports.badgeHttp, ports.cookies, ports.notifier,
                                                   ports.scheduler, ports.options.badgeInterval}))
    , updater_(Updater::create(UpdaterPorts {ports.config, ports.updateHttp, ports.dialogs, ports.launcher}))
    , contactsSync_(ContactsSync::create(
          ContactsSyncPorts {ports.config, ports.contacts, ports.contactsAccess, ports.dialogs, ports.scheduler}))
    , bank_(
          BankSync::create(BankSyncPorts {ports.config, ports.bank.applications, ports.bank.scripts,
                                          ports.bank.propertyLists, ports.bank.localTime, ports.scheduler, ports.log}))
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    buildMainMenu();

    // The window's creation starts the first page load, so the page is on its way before the
    // window appears.
    main_ = MainWindow::create(MainWindowPorts {ports_.config, ports_.desktop, ports_.scheduler, ports_.log,
                                                ports_.launcher, ports_.random, ports_.dialogs, ports_.options});
    main_->onPageRequest = [weak = weak_from_this()](const PageRequestKind& request) {
        if (auto self = weak.lock()) self->pageRequested(request);
    };
    showMain();

    // Until the engine has started the first page's load, the main thread is the engine's: it
    // starts the web and network processes and answers their first questions. Everything else
    // of the launch would only hold the page back, and two of its pieces (the badge poll and the
    // update check) would even reach the service before the page. None of it is needed sooner:
    // the tray, the hot key and the notifications serve a user who has seen the window, and the
    // badge and the update only begin their rounds. The actions from outside are the shell's
    // and are there at once.
    main_->onFirstLoadStarted = [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->bringUpDesktopServices();
    };
    smokeOpen();
}

void AppDelegate::bringUpDesktopServices()
{
    servicesUp_ = true;
    // The tray shows the full tray without a number until the first poll has answered.
    statusItem_ = &ports_.statusItem;
    trayIcon_ = trayIconFull;
    statusItem_->setIcon(trayIcon_, std::string(trayAccessibleName));
    statusItem_->setLabel(trayLabel_);
    // Not every tray host says when it is about to show the menu, so the menu gets its rows now
    // and again whenever what they show changes.
    statusItem_->setDelegate(weak_from_this());
    refreshStatusMenu();
    statusItem_->show();

    // A press opens the instruction prompt for as long as the delegate lives.
    instructionShortcut_ =
        bindQueued(ports_.shortcuts, ports_.scheduler, instructionShortcut(language()), [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->openCommand();
        });

    // Notifications posted while the user looks at the workspace come quietly.
    badge_->presentation = [weak = weak_from_this()] {
        auto self = weak.lock();
        return self ? self->notificationPresentation() : NotificationPriority::Normal;
    };
    ports_.notifier.requestAuthorization();

    badge_->onUpdate = [weak = weak_from_this()](const std::optional<BadgeInfo>& badge) {
        if (auto self = weak.lock()) self->badgeDidUpdate(badge);
    };
    badge_->start();

    updater_->onRecord = [weak = weak_from_this()](const VersionRecord& record) {
        if (auto self = weak.lock()) self->decideUpdate(record);
    };
    startUpdateChecks();
    startBankTimers();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    // Whether the window is hidden or merely behind another application's, a reopen brings it to
    // the front.
    (void)hasVisibleWindows;
    showMain();
    return true;
}

void AppDelegate::applicationDidBecomeActive()
{
    // The window's first activation comes with the launch, whose own poll follows the first
    // page's request.
    if (servicesUp_) badge_->poll();
}

void AppDelegate::applicationWillTerminate()
{
    instructionShortcut_.reset();
    if (main_) main_->saveFrame();
}

void AppDelegate::applicationOpenUrls(const std::vector<std::string>& urls)
{
    const std::string callbackPrefix = std::string(Contract::authCallbackScheme) + ":";
    for (const auto& url : urls) {
        if (url.starts_with(callbackPrefix) && main_) main_->handleSignInCallback(url);
    }
}

void AppDelegate::pageRequested(const PageRequestKind& request)
{
    if (std::holds_alternative<PageRequest::SyncBank>(request)) syncBank(true);
    if (std::holds_alternative<PageRequest::SyncContacts>(request)) {
        // The import holds the workspace's web view only as long as its window lives.
        contactsSync_->run(std::shared_ptr<WebView>(main_, &main_->webView()));
    }
}

void AppDelegate::showMain()
{
    mainWindow().window().present();
}

void AppDelegate::open(const std::string& path, const std::string& title)
{
    mainWindow().open(path.empty() ? Contract::vorzimmer : std::string_view(path), title);
}

MainWindow& AppDelegate::mainWindow()
{
    assert(main_ && "the main window exists from launch on");
    return *main_;
}

Language AppDelegate::language() const
{
    return languageFor(ports_.config.environment().preferredLanguages());
}

NotificationPriority AppDelegate::notificationPresentation() const
{
    // The window that has the focus belongs to the active application, so this is the case of
    // the user looking at the workspace.
    return main_ && main_->window().isKey() ? NotificationPriority::Low : NotificationPriority::Normal;
}

void AppDelegate::perform(const MenuAction& action)
{
    switch (action.command) {
    case MenuCommand::OpenVorzimmer: openVorzimmer(); break;
    case MenuCommand::OpenInbox: openInbox(); break;
    case MenuCommand::OpenCalendar: openCalendar(); break;
    case MenuCommand::OpenSettings: openSettings(); break;
    case MenuCommand::OpenContacts: openContacts(); break;
    case MenuCommand::OpenNetwork: openNetwork(); break;
    case MenuCommand::OpenInvoices: openInvoices(); break;
    case MenuCommand::OpenRecent: openRecent(action.represented); break;
    case MenuCommand::OpenCommand: openCommand(); break;
    case MenuCommand::GoBack: goBack(); break;
    case MenuCommand::GoForward: goForward(); break;
    case MenuCommand::Reload: reload(); break;
    case MenuCommand::ZoomIn: zoomIn(); break;
    case MenuCommand::ZoomOut: zoomOut(); break;
    case MenuCommand::ZoomReset: zoomReset(); break;
    case MenuCommand::ShowMain: showMain(); break;
    case MenuCommand::ToggleLogin: toggleLogin(); break;
    case MenuCommand::ToggleNotify: toggleNotify(); break;
    case MenuCommand::ToggleDownloadAsk: toggleDownloadAsk(); break;
    case MenuCommand::ChooseDownloadDir: chooseDownloadDir(); break;
    case MenuCommand::OpenUpdate: openUpdate(); break;
    case MenuCommand::CheckUpdates: checkUpdates(); break;
    // The desktop ends the application, which comes back to applicationWillTerminate.
    case MenuCommand::Terminate: ports_.desktop.quit(); break;
    }
}

} // namespace orvanta
