// Ways into workspace pages: through the page's own router where it can, by loading otherwise.
#include "config/config.h"
#include "config/contract.h"
#include "window/navigation_policy.h"
#include "window/openings.h"
#include "window/page_scripts.h"
#include "window/window_constants.h"

namespace orvanta {

void Openings::load(std::string_view path)
{
    const auto address = parts_.config.base().resolve(path);
    if (!address) {
        parts_.log.line("Orvanta Laden: keine gültige Adresse, nicht geladen: " + std::string(path));
        return;
    }
    parts_.webView.load(LoadRequest {address->str(), MainWindowConstants::loadTimeout});
}

void Openings::open(std::string_view path, const std::string& title)
{
    parts_.window.present();
    begin(title);

    // The router is tried only on the service's cases overview, and only once it has loaded.
    WebView& webView = parts_.webView;
    const auto current = Url::parse(webView.currentUrl());
    const bool onOverview = !webView.isLoading() && current && !current->host().empty() &&
        current->host() == parts_.config.serviceHost() && comparablePath(*current) == Contract::vorgaenge;
    if (!onOverview) {
        way_ = OpeningWay::Loaded;
        load(path);
        return;
    }

    const std::string reference(path);
    webView.callAsync(PageScripts::router(), {{"p", reference}, {"t", title}},
                      [weak = weak_from_this(), reference, serial = serial_](const ScriptResult& result) {
                          auto self = weak.lock();
                          // An answer that arrives after a newer opening began belongs to no
                          // running opening any more.
                          if (!self || serial != self->serial_) return;
                          if (result.isTrue()) {
                              self->way_ = OpeningWay::WithoutReload;
                              self->parts_.overlay.hide();
                          } else {
                              self->way_ = OpeningWay::Loaded;
                              self->load(reference);
                          }
                      });
}

void Openings::openCommand()
{
    parts_.window.present();
    parts_.webView.evaluate(PageScripts::prompt(), [weak = weak_from_this()](const ScriptResult& result) {
        if (result.isTrue()) return;
        if (auto self = weak.lock()) self->load(Contract::promptPage);
    });
}

} // namespace orvanta
