// Opening workspace pages: through the page's own router where it can, by loading otherwise.
#include "config/config.h"
#include "config/contract.h"
#include "window/main_window.h"
#include "window/page_scripts.h"

namespace orvanta {

void MainWindow::open(std::string_view path, const std::string& title)
{
    window_->present();
    beginLoading(title);

    // The router is tried only on the service's cases overview, and only once it has loaded.
    const auto current = Url::parse(webView_->currentUrl());
    const bool onOverview = !webView_->isLoading() && current && !current->host().empty() &&
                            current->host() == Config::serviceHost() && percentDecode(current->path()) == Contract::vorgaenge;
    if (!onOverview) {
        openWay_ = OpeningWay::Loaded;
        load(path);
        return;
    }

    const std::string target(path);
    webView_->callAsync(PageScripts::router(), {{"p", target}, {"t", title}},
                        [weak = weak_from_this(), target, serial = openingSerial_](const ScriptResult& result) {
                            auto self = weak.lock();
                            // An answer that arrives after a newer opening began belongs to no
                            // running opening any more.
                            if (!self || serial != self->openingSerial_) return;
                            if (result.isTrue()) {
                                self->openWay_ = OpeningWay::WithoutReload;
                                self->overlay_->hide();
                            } else {
                                self->openWay_ = OpeningWay::Loaded;
                                self->load(target);
                            }
                        });
}

void MainWindow::openCommand()
{
    window_->present();
    webView_->evaluate(PageScripts::prompt(), [weak = weak_from_this()](const ScriptResult& result) {
        if (result.isTrue()) return;
        if (auto self = weak.lock()) self->load(Contract::promptPage);
    });
}

} // namespace orvanta
