#pragma once

#include "pages.h"
#include "request_log.h"
#include "sessions.h"

#include <httplib.h>

#include <string>

namespace workspace {

// How the stand-in was started.
struct Options {
    int port = 0;
    std::string recordFile;
    bool beacon = false;
    // Holds back the front office page by this many milliseconds, so that a test can act while
    // the application's first page is still on its way.
    int slowStartMs = 0;
    // Holds back every case page by this many milliseconds, so that a test sees the application
    // while a case is still loading.
    int slowCasesMs = 0;
};

// What the routes of every concern share. Each route keeps a copy; everything it refers to
// lives as long as the server.
struct Site {
    httplib::Server& server;
    RequestLog& log;
    Sessions& sessions;
    const Options& options;
    // The CSRF token of every visitor without a session.
    std::string visitorCsrf;

    // What a page shows of the session the request carries.
    PageContext context(const httplib::Request& request) const;
};

// Answers with a page that no cache keeps.
void html(httplib::Response& response, const std::string& body, int status = 200);
// The stand-in under its other name, which a page of it sees as another host: "localhost" for
// "127.0.0.1" and the other way round.
std::string otherOrigin(const std::string& host);
std::string queryOf(const httplib::Request& request);

// The routes by concern, each in a file of its own.
// The workspace's section pages and case pages, and the page of an address it does not know.
void addPageRoutes(const Site& site);
// Signing in with the form, through the system browser with a small identity provider, and a
// test's short way to a session.
void addAuthRoutes(const Site& site);
// The count of waiting cases, and the knob that makes it fail on purpose.
void addBadgeRoutes(const Site& site);
// The document store, its downloads and attachments, and the download area with the version
// record.
void addFileRoutes(const Site& site);
// Pages and knobs only tests use, and the beacons the pages report to.
void addTestHookRoutes(const Site& site);

} // namespace workspace
