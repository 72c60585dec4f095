// The local workspace stand-in: a small service that answers what the desktop application
// relies on, for the demo and for every end-to-end test. It listens on 127.0.0.1 only. Its
// routes, by concern, are in the *_routes.cpp files and the *_api.cpp files.
#include "bank_api.h"
#include "contacts_api.h"
#include "page_requests.h"
#include "request_log.h"
#include "sessions.h"
#include "site.h"

#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<workspace::Options> parseOptions(int argc, char** argv)
{
    workspace::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--record" && i + 1 < argc) {
            options.recordFile = argv[++i];
        } else if (arg == "--beacon") {
            options.beacon = true;
        } else if (arg == "--slow-start" && i + 1 < argc) {
            options.slowStartMs = std::atoi(argv[++i]);
        } else if (arg == "--slow-cases" && i + 1 < argc) {
            options.slowCasesMs = std::atoi(argv[++i]);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The names in a Cookie header, in order.
std::vector<std::string> cookieNames(const std::string& header)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(start, end - start);
        pair.erase(0, pair.find_first_not_of(' '));
        if (!pair.empty()) names.push_back(pair.substr(0, pair.find('=')));
        start = end + 1;
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(
            stderr,
            "usage: orvanta-workspace [--port N] [--record FILE] [--beacon] [--slow-start MS] [--slow-cases MS]\n");
        return 2;
    }

    // A client that gives up on a slow answer or a dropped connection leaves a socket that fails
    // the next write; that is the client's business, not a signal to end the service.
    ::signal(SIGPIPE, SIG_IGN);
    httplib::Server server;
    // Slow badge answers hold a thread each for their 25 s while the application polls on, up to
    // once a second; the pages and their beacons must not queue behind them.
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    workspace::RequestLog log(options->recordFile);
    workspace::Sessions sessions;
    const workspace::Site site {server, log, sessions, *options, workspace::randomToken()};

    server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response&) {
        log.record(request.method, request.target, request.get_header_value("User-Agent"),
                   sessions.find(request).has_value(), request.get_header_value("Host"), request.has_header("Cookie"),
                   cookieNames(request.get_header_value("Cookie")));
        return httplib::Server::HandlerResponse::Unhandled;
    });

    workspace::addPageRoutes(site);
    workspace::addAuthRoutes(site);
    workspace::addBadgeRoutes(site);
    workspace::addBankApi(server, log, [site](const httplib::Request& request) { return site.context(request); });
    workspace::addFileRoutes(site);
    workspace::addTestHookRoutes(site);
    workspace::addContactsApi(server, log, [&](const httplib::Request& request) -> std::optional<std::string> {
        const auto session = sessions.find(request);
        return session ? std::optional(session->second) : std::nullopt;
    });
    // Pages that ask for dialogs, the microphone or camera, files to upload, or before leaving.
    workspace::addPageRequestRoutes(server, log, options->beacon);

    int port = options->port;
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        std::fprintf(stderr, "orvanta-workspace: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "orvanta-workspace: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("orvanta-workspace listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
