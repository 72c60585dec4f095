#include "badge_answers.h"
#include "site.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace workspace {
namespace {

// Closes the connection a request came on before any byte of the answer, as a network that
// drops it would. The server does not hand its handlers their socket, so it is found among the
// process's own by the peer's port.
void dropConnection(const httplib::Request& request)
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return;
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == ::dirfd(folder)) continue;
        sockaddr_in peer {};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == request.remote_port) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    ::closedir(folder);
}

// A badge answer that never ends: the record's head, then one item after another, streamed
// without a length as fast as the client reads, until the client drops the connection or a
// minute has passed. How much was sent, and which of the two ended it, is noted. It goes out as
// plain bytes, which the server does not compress: compressed, the repeated items would fill the
// connection's buffers with a thousand times what they hold, and the count would tell how long
// the client kept the connection rather than how much it took.
void streamEndlessAnswer(const Site& site, httplib::Response& response)
{
    constexpr auto longest = std::chrono::minutes(1);
    const auto until = std::chrono::steady_clock::now() + longest;
    std::string items;
    while (items.size() < 64 * 1024) {
        items += R"({"id": 1, "lane": "decide", "from": "Endlos", "subject": "Endlos", "summary": ""}, )";
    }
    response.set_chunked_content_provider(
        "application/octet-stream",
        [site, until, items, sent = 0.0, head = true](size_t, httplib::DataSink& sink) mutable {
            const std::string_view chunk = head ? std::string_view(R"({"open": 1, "recent": [)") : items;
            head = false;
            if (std::chrono::steady_clock::now() >= until) {
                site.log.note("badge-stream", "ended", sent);
                sink.done();
                return true;
            }
            if (!sink.write(chunk.data(), chunk.size())) {
                site.log.note("badge-stream", "dropped", sent);
                return false;
            }
            sent += static_cast<double>(chunk.size());
            return true;
        });
}

} // namespace

void addBadgeRoutes(const Site& site)
{
    httplib::Server& server = site.server;
    auto badgeAnswers = std::make_shared<BadgeAnswerCycle>();

    // The count of waiting cases for the signed-in session. Tests make it fail on purpose, in each
    // of the ways of badge_answers.h, through "/__badge?mode=" or in turn through "/__badge?cycle=".
    // The answer given is noted ("badge", its name, and the count of a good one), so that a test
    // knows what the application was told and when.
    server.Get("/api/app/badge", [site, badgeAnswers](const httplib::Request& request, httplib::Response& response) {
        BadgeAnswer answer = badgeAnswers->next();
        const bool signedIn = site.sessions.find(request).has_value();
        if (answer == BadgeAnswer::Good && !signedIn) answer = BadgeAnswer::Refused;
        std::int64_t open = 0;
        nlohmann::json recent = nlohmann::json::array();
        for (const auto& item : waitingCases()) {
            ++open;
            if (recent.size() < 5) {
                recent.push_back({{"id", item.id},
                                  {"lane", item.lane},
                                  {"from", item.from},
                                  {"subject", item.subject},
                                  {"summary", item.summary}});
            }
        }
        site.log.note("badge", std::string(badgeAnswerName(answer)),
                      answer == BadgeAnswer::Good ? static_cast<double>(open) : 0);
        switch (answer) {
        case BadgeAnswer::Refused:
            response.status = 401;
            response.set_content(R"({"error":"not signed in"})", "application/json");
            return;
        case BadgeAnswer::ServerError:
            response.status = 500;
            response.set_content(R"({"error":"down"})", "application/json");
            return;
        case BadgeAnswer::Login: return html(response, signInPage(site.context(request), ""));
        case BadgeAnswer::Malformed:
            response.set_content(R"({"open": 3, "recent": [{"id": 1042, "lane": "decide")", "application/json");
            return;
        case BadgeAnswer::Drop: dropConnection(request); return;
        case BadgeAnswer::Endless: return streamEndlessAnswer(site, response);
        case BadgeAnswer::Slow:
            std::this_thread::sleep_for(std::chrono::seconds(25));
            if (!signedIn) {
                response.status = 401;
                return;
            }
            break;
        case BadgeAnswer::Good: break;
        }
        response.set_content(nlohmann::json {{"open", open}, {"recent", recent}}.dump(), "application/json");
    });
    server.Post("/__badge", [badgeAnswers](const httplib::Request& request, httplib::Response& response) {
        const auto answers = parseBadgeAnswers(request.has_param("cycle") ? request.get_param_value("cycle")
                                                                          : request.get_param_value("mode"));
        if (!answers) {
            response.status = 400;
            return;
        }
        badgeAnswers->set(*answers);
        response.status = 204;
    });
}

} // namespace workspace
