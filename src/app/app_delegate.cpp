#include "app/app_delegate.h"

#include "app/main_menu.h"
#include "app/start_self_test.h"
#include "config/config.h"
#include "config/contract.h"
#include "window/weak_call.h"

#include <cstdlib>

namespace orvanta {

AppDelegate::AppDelegate(AppParts parts)
    : parts_(parts)
    , badge_(BadgePoller::create(BadgePollerParts {parts.config, parts.settings, parts.badgeHttp, parts.cookies,
                                                   parts.notifier, parts.scheduler, parts.options.badgeInterval}))
    , updates_(std::make_shared<UpdateOffers>(
          UpdateOffers::Parts {parts.config, parts.scheduler, parts.updateHttp,
                               UpdaterParts {parts.config, parts.updateHttp, parts.dialogs, parts.launcher}}))
    , contactsSync_(ContactsSync::create(ContactsSyncParts {parts.config, parts.contacts, parts.contactsAccess,
                                                            parts.dialogs, parts.scheduler, parts.log}))
    , bankSchedule_(std::make_shared<BankSchedule>(BankSchedule::Parts {parts.config, parts.settings, parts.environment,
                                                                        parts.bank, parts.scheduler, parts.log,
                                                                        parts.options.bankFirstRun}))
    , tray_(std::make_shared<TrayItem>(TrayItem::Parts {parts.statusItem, parts.launcherBadge, parts.loginItems,
                                                        *updates_, parts.config, parts.settings, parts.environment}))
    , preferences_(std::make_shared<Preferences>(
          Preferences::Parts {parts.loginItems, parts.dialogs, parts.config, parts.settings, parts.environment,
                              into(tray_, &TrayItem::refresh), into(tray_, &TrayItem::forgetRows)}))
{
    // Every decision about the offer may change the status menu's update entry.
    updates_->onDecided = into(tray_, &TrayItem::refresh);
}

void AppDelegate::applicationDidFinishLaunching()
{
    buildMainMenu();

    // The window's creation starts the first page load, so the page is on its way before the
    // window appears.
    main_ = MainWindow::create(MainWindowParts {parts_.config, parts_.settings, parts_.windowState, parts_.environment,
                                                parts_.desktop, parts_.scheduler, parts_.log, parts_.launcher,
                                                parts_.random, parts_.dialogs, parts_.pointers, parts_.options});
    main_->onPageAction = [weak = weak_from_this()](const PageActionKind& action) {
        if (auto self = weak.lock()) self->pageActionHeard(action);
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
    startSelfTest(StartSelfTestParts {parts_.environment, parts_.scheduler, parts_.log, parts_.options.selfTestPicture},
                  main_);
}

void AppDelegate::buildMainMenu()
{
    parts_.menuBar.install(mainMenuBar(language()), [weak = weak_from_this()](MenuCommand command) {
        if (auto self = weak.lock()) self->perform(MenuAction {command, std::nullopt});
    });
}

void AppDelegate::bringUpDesktopServices()
{
    servicesUp_ = true;
    tray_->show(weak_from_this());

    // A press opens the instruction prompt for as long as the delegate lives.
    instructionShortcut_ = bindQueued(parts_.shortcuts, parts_.scheduler, parts_.log, instructionShortcut(language()),
                                      [weak = weak_from_this()] {
                                          if (auto self = weak.lock()) self->openCommand();
                                      });

    // Notifications posted while the user looks at the workspace come quietly.
    badge_->presentation = [weak = weak_from_this()] {
        auto self = weak.lock();
        return self ? self->notificationPresentation() : NotificationPriority::Normal;
    };
    parts_.notifier.requestAuthorization();

    badge_->onUpdate = into(tray_, &TrayItem::badgeDidUpdate);
    // An offline page in the window gives way to the start page once the service answers again,
    // or once the desktop has the network back.
    badge_->onServiceAnswered = into(main_, &MainWindow::serviceReachable);
    parts_.network.setOnConnected(into(main_, &MainWindow::serviceReachable));
    badge_->start();

    updates_->start();
    bankSchedule_->start(main_);
}

void AppDelegate::applicationDidReopen()
{
    showMain();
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

void AppDelegate::pageActionHeard(const PageActionKind& action)
{
    if (std::holds_alternative<PageAction::SyncBank>(action)) bankSchedule_->sync(true);
    if (std::holds_alternative<PageAction::SyncContacts>(action)) {
        // The import holds the workspace's page only as long as its window lives.
        contactsSync_->run(mainWindow().page());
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
    // Every caller runs from the launch on, which makes the window first. A call before it would be
    // a fault of ours: it stops the application here, in every build, rather than reading through
    // a null pointer.
    if (!main_) {
        parts_.log.line("Orvanta: das Fenster wurde vor dem Start verlangt");
        std::abort();
    }
    return *main_;
}

Language AppDelegate::language() const
{
    return parts_.config.language();
}

NotificationPriority AppDelegate::notificationPresentation() const
{
    // The window that has the focus belongs to the active application, so this is the case of
    // the user looking at the workspace.
    return main_ && main_->window().isKey() ? NotificationPriority::Low : NotificationPriority::Normal;
}

void AppDelegate::statusMenuNeedsUpdate()
{
    tray_->menuNeedsUpdate();
}

void AppDelegate::statusMenuDidChoose(const MenuAction& action)
{
    perform(action);
}

} // namespace orvanta
