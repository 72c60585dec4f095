/*
 * Routes the workspace's section pages, its case pages and the fallback for unknown addresses.
 * Each handler builds a page context from the request and passes it to a page builder, after an
 * optional delay taken from the site's options. Case pages try two built-in cases before the case
 * store, and what is found nowhere ends in the same page with status 404.
 */
#include "site.h"

#include <chrono>
#include <thread>

namespace workspace {

// The handlers outlive this call, so each one that needs the site holds its own copy.
void addPageRoutes(const Site& site)
{
    httplib::Server& server = site.server;

    // Section pages of the workspace.
    for (const char* path :
         {"/vorzimmer", "/inbox", "/termine", "/kontakte", "/netzwerk", "/rechnungen", "/prefs", "/vorgaenge"}) {
        // The handler owns its path as a string, so the comparison below compares text, not
        // pointers.
        server.Get(path,
                   [site, path = std::string(path)](const httplib::Request& request, httplib::Response& response) {
                       if (path == "/vorzimmer" && site.options.slowStartMs > 0) {
                           std::this_thread::sleep_for(std::chrono::milliseconds(site.options.slowStartMs));
                       }
                       html(response, sectionPage(path, queryOf(request), site.context(request)));
                   });
    }
    server.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/vorzimmer"); });

    // Case pages. Two ids exist for trying the application's side: 9001 reports that it could not
    // open the case, 9002 never reports.
    server.Get("/arbeitsplatz", [site](const httplib::Request& request, httplib::Response& response) {
        // A missing or non-numeric "v" becomes 0 and goes through the same lookup as other ids.
        const auto id = std::atoll(request.get_param_value("v").c_str());
        if (site.options.slowCasesMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(site.options.slowCasesMs));
        // Compared before the store is asked, so these two ids win over stored cases with the same
        // number.
        static const Case refused {9001, "decide", "Testabsender", "Gesperrter Vorgang", "Lässt sich nicht öffnen"};
        static const Case silent {9002, "reply", "Testabsender", "Stiller Vorgang", "Meldet sich nie"};
        if (id == refused.id) return html(response, casePage(refused, site.context(request), Reporting::Refused));
        if (id == silent.id) return html(response, casePage(silent, site.context(request), Reporting::Never));
        const auto item = findCase(id);
        if (!item) return html(response, notFoundPage(site.context(request)), 404);
        html(response, casePage(*item, site.context(request), Reporting::Opened));
    });

    // Replaces the body of 404 answers only; other error statuses keep what their handler wrote.
    server.set_error_handler([site](const httplib::Request& request, httplib::Response& response) {
        if (response.status == 404) html(response, notFoundPage(site.context(request)), 404);
    });
}

} // namespace workspace
