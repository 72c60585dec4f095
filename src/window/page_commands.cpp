// The commands the window offers on its page: history, reload and page zoom. The zoom lives in
// the web view only, so every launch starts at the engine's 1.0.
#include "window/page_commands.h"

#include "window/main_window.h"

#include <algorithm>

namespace orvanta {

// The steps are used exactly as computed, so ten steps up from 1.0 pass 2.0 by a hair and are
// held at 2.0, and the fifth step down from 1.0 is held at 0.6.
double zoomedIn(double current)
{
    return std::min(current + zoomStep, zoomMaximum);
}

double zoomedOut(double current)
{
    return std::max(current - zoomStep, zoomMinimum);
}

void MainWindow::goBack()
{
    webView_->goBack();
}

void MainWindow::goForward()
{
    webView_->goForward();
}

void MainWindow::reload()
{
    webView_->reload();
}

void MainWindow::zoomIn()
{
    webView_->setZoomLevel(zoomedIn(webView_->zoomLevel()));
}

void MainWindow::zoomOut()
{
    webView_->setZoomLevel(zoomedOut(webView_->zoomLevel()));
}

void MainWindow::zoomReset()
{
    webView_->setZoomLevel(zoomDefault);
}

} // namespace orvanta
