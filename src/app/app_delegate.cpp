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
    main = MainWindow::create(ports_);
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
    badge.poll();
}

void AppDelegate::applicationWillTerminate()
{
    hotKey.release();
    if (main) main->saveFrame();
}

void AppDelegate::applicationOpenUrls(const std::vector<std::string>& urls)
{
    const std::string callbackPrefix = std::string(Contract::authCallbackScheme) + ":";
    for (const auto& url : urls) {
        if (url.starts_with(callbackPrefix) && main) main->handleSignInCallback(url);
    }
}

void AppDelegate::showMain()
{
    assert(main && "the main window exists from launch on");
    main->window().present();
}

} // namespace orvanta
