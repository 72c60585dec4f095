#include "app/app_delegate.h"

#include "config/contract.h"

#include <cassert>

namespace orvanta {

AppDelegate::AppDelegate(AppPorts ports)
    : ports_(ports)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The window's creation starts the first page load, so the page is on its way before the
    // window appears.
    main_ = MainWindow::create(
        MainWindowPorts{ports_.desktop, ports_.scheduler, ports_.log, ports_.launcher, ports_.random, ports_.dialogs});
    showMain();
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
    badge_.poll();
}

void AppDelegate::applicationWillTerminate()
{
    hotKey_.release();
    if (main_) main_->saveFrame();
}

void AppDelegate::applicationOpenUrls(const std::vector<std::string>& urls)
{
    const std::string callbackPrefix = std::string(Contract::authCallbackScheme) + ":";
    for (const auto& url : urls) {
        if (url.starts_with(callbackPrefix) && main_) main_->handleSignInCallback(url);
    }
}

void AppDelegate::showMain()
{
    assert(main_ && "the main window exists from launch on");
    main_->window().present();
}

void AppDelegate::open(const std::string& path, const std::string& title)
{
    if (main_) main_->open(path, title);
}

void AppDelegate::openCommand()
{
    if (main_) main_->openCommand();
}

} // namespace orvanta
