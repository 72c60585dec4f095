#include "site.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace workspace {
namespace {

// Listens on a free port of 127.0.0.1 and closes every connection without a word.
int startDroppingListener()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    std::thread([listener] {
        for (;;) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection >= 0) ::close(connection);
        }
    }).detach();
    return ntohs(address.sin_port);
}

} // namespace

void addTestHookRoutes(const Site& site)
{
    httplib::Server& server = site.server;

    // Test knobs for the waiting cases: add one (a JSON case in the body), remove one by id.
    server.Post("/__cases", [](const httplib::Request& request, httplib::Response& response) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("id") || !body["id"].is_number_integer()) {
            response.status = 400;
            return;
        }
        addCase({body["id"].get<std::int64_t>(), body.value("lane", "reply"), body.value("from", ""),
                 body.value("subject", ""), body.value("summary", "")});
        response.status = 204;
    });
    server.Post("/__cases/remove", [](const httplib::Request& request, httplib::Response& response) {
        response.status = removeCase(std::atoll(request.get_param_value("id").c_str())) ? 204 : 404;
    });

    // Test pages: message posting from frames of this host and of another one, and a slow page.
    server.Get("/test/bridge", [site](const httplib::Request& request, httplib::Response& response) {
        html(response, bridgeProbePage(otherOrigin(request.get_header_value("Host")), site.context(request)));
    });
    // A page that goes on to another address by itself, as a link click would.
    server.Get("/test/go", [site](const httplib::Request& request, httplib::Response& response) {
        const nlohmann::json target = request.get_param_value("to");
        html(response, goOnPage(target.dump(), site.context(request)));
    });
    // A plain redirect to any address, absolute or on this host, for following redirects.
    server.Get("/test/redirect", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect(request.get_param_value("to"));
    });
    // A cookie of the given name for whichever host the request came to, lasting a day, so that a
    // test can leave cookies of several hosts in the application's store.
    server.Get("/test/cookie", [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Set-Cookie", request.get_param_value("name") + "=1; Path=/; Max-Age=86400; SameSite=Lax");
        response.set_redirect("/vorzimmer");
    });
    // A page that is one link to another address, for the user to click.
    server.Get("/test/link", [site](const httplib::Request& request, httplib::Response& response) {
        const nlohmann::json target = request.get_param_value("to");
        html(response, goOnPage(target.dump(), site.context(request), GoOn::Link));
    });
    // Links and forms that leave for the stand-in's other name, in the page and in a frame.
    server.Get("/test/leave", [site](const httplib::Request& request, httplib::Response& response) {
        html(response, leavingPage(otherOrigin(request.get_header_value("Host")), site.context(request)));
    });
    server.Get("/test/leave-frame",
               [](const httplib::Request&, httplib::Response& response) { html(response, leavingFrame()); });
    server.Get("/test/confirm", [site](const httplib::Request& request, httplib::Response& response) {
        html(response, confirmedPage(site.context(request)));
    });
    server.Get("/test/post", [site](const httplib::Request& request, httplib::Response& response) {
        html(response, postingPage(request.get_param_value("to"), site.context(request)));
    });
    server.Post("/test/received", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    server.Get("/test/close", [site](const httplib::Request& request, httplib::Response& response) {
        html(response, closingPage(site.context(request)));
    });
    // A page that reports the keys it is given and its width, and selects a sentence when clicked.
    server.Get("/test/keys", [site](const httplib::Request& request, httplib::Response& response) {
        html(response, keysPage(site.context(request)));
    });
    server.Get("/test/spelling", [](const httplib::Request& request, httplib::Response& response) {
        html(response, spellingPage(request.get_param_value("word")));
    });
    server.Get("/test/bridge-frame",
               [](const httplib::Request&, httplib::Response& response) { html(response, bridgeProbeFrame()); });
    // A slow page: "first" waits before the first byte, "end" before the rest of the document.
    server.Get("/test/slow", [site](const httplib::Request& request, httplib::Response& response) {
        const auto wait = [&request](const char* name) {
            const int millis = std::atoi(request.get_param_value(name).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(millis, 0, 120000)));
        };
        wait("first");
        const std::string page = sectionPage("/inbox", "", site.context(request));
        const size_t split = page.find("<main>");
        const int endMillis = std::atoi(request.get_param_value("end").c_str());
        response.set_header("Cache-Control", "no-store");
        response.set_chunked_content_provider(
            "text/html; charset=utf-8", [page, split, endMillis, sent = 0](size_t, httplib::DataSink& sink) mutable {
                if (sent == 0) {
                    sink.write(page.data(), split);
                    sent = 1;
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(endMillis, 0, 120000)));
                sink.write(page.data() + split, page.size() - split);
                sink.done();
                return true;
            });
    });
    // A connection that drops before any answer: the page redirects to a port that accepts and
    // closes at once.
    const int droppingPort = startDroppingListener();
    server.Get("/test/drop", [droppingPort](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("http://127.0.0.1:" + std::to_string(droppingPort) + "/");
    });
    server.Get("/__clicked", [site](const httplib::Request& request, httplib::Response& response) {
        site.log.note("clicked", request.get_param_value("path"));
        response.status = 204;
    });
    // Beacons of the pages: a load event with its Navigation Timing load end, the router's own
    // time for a case, clicks, the first frame painted after the load, the instruction prompt
    // opened, and a page's asking to close its window.
    server.Get("/__loaded", [site](const httplib::Request& request, httplib::Response& response) {
        site.log.note("loaded", request.get_param_value("path"), std::atof(request.get_param_value("loadEnd").c_str()));
        response.status = 204;
    });
    server.Get("/__routed", [site](const httplib::Request& request, httplib::Response& response) {
        site.log.note("routed", "", std::atof(request.get_param_value("ms").c_str()));
        response.status = 204;
    });
    server.Get("/__painted", [site](const httplib::Request& request, httplib::Response& response) {
        site.log.note("painted", request.get_param_value("path"));
        response.status = 204;
    });
    server.Get("/__prompt", [site](const httplib::Request& request, httplib::Response& response) {
        site.log.note("prompt", request.get_param_value("path"));
        response.status = 204;
    });
    // A key the keys page was given ("ctrl+f"), and its width whenever it changes.
    server.Get("/__key", [site](const httplib::Request& request, httplib::Response& response) {
        site.log.note("key", request.get_param_value("combo"));
        response.status = 204;
    });
    server.Get("/__width", [site](const httplib::Request& request, httplib::Response& response) {
        site.log.note("width", "", std::atof(request.get_param_value("px").c_str()));
        response.status = 204;
    });
    server.Get("/__closing", [site](const httplib::Request&, httplib::Response& response) {
        site.log.note("closing", "");
        response.status = 204;
    });
}

} // namespace workspace
