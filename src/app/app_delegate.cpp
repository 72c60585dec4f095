#include "app/app_delegate.h"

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
    main = MainWindow::create(MainWindowPorts{ports_.desktop, ports_.scheduler, ports_.windowState, ports_.log});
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

void AppDelegate::showMain()
{
    assert(main && "the main window exists from launch on");
    main->window().present();
}

} // namespace orvanta
