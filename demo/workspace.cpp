// The local workspace stand-in: a small service that answers what the desktop application
// relies on, for the demo and for every end-to-end test. It listens on 127.0.0.1 only.
#include "badge_answers.h"
#include "bank_api.h"
#include "contacts_api.h"
#include "page_requests.h"
#include "pages.h"
#include "request_log.h"
#include "version_record.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using workspace::PageContext;

constexpr const char* sessionCookie = "orvanta_session";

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

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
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

// The stand-in under its other name, which a page of it sees as another host: "localhost" for
// "127.0.0.1" and the other way round.
std::string otherOrigin(const std::string& host)
{
    const std::string port = host.substr(host.rfind(':') + 1);
    return host.rfind("127.0.0.1", 0) == 0 ? "http://localhost:" + port : "http://127.0.0.1:" + port;
}

// A valid one-page PDF showing `text`, made larger by `padding` bytes of a comment in its page.
std::string samplePdf(const std::string& text, size_t padding = 0)
{
    std::string content = "BT /F1 24 Tf 72 720 Td (" + text + ") Tj ET";
    if (padding > 0) content += "\n%" + std::string(padding, '-');
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
        ">>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

// A report of a quarter megabyte, ending like every PDF with its end-of-file marker.
std::string slowReport()
{
    return samplePdf("Orvanta Gutachten", 256 * 1024);
}

std::string randomToken()
{
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard lock(mutex);
    std::string token;
    static constexpr char hex[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) token += hex[device() % 16];
    return token;
}

// Holds a request until another one comes to meet it, or at most two seconds, so that the
// answers to two requests sent together start together too.
class Meeting {
public:
    void await()
    {
        std::unique_lock lock(mutex_);
        const unsigned round = round_;
        if (++waiting_ == 2) return close();
        if (!met_.wait_for(lock, std::chrono::seconds(2), [&] { return round_ != round; })) close();
    }

private:
    void close()
    {
        waiting_ = 0;
        ++round_;
        met_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable met_;
    int waiting_ = 0;
    unsigned round_ = 0;
};

class Sessions {
public:
    std::string open(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        const std::string token = randomToken();
        sessions_[token] = {name, randomToken()};
        return token;
    }
    void close(const std::string& token)
    {
        std::lock_guard lock(mutex_);
        sessions_.erase(token);
    }
    // The signed-in user's name and CSRF token, if the request carries a live session.
    std::optional<std::pair<std::string, std::string>> find(const httplib::Request& request)
    {
        const std::string token = cookieValue(request, sessionCookie);
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(token);
        if (token.empty() || found == sessions_.end()) return std::nullopt;
        return found->second;
    }

    static std::string cookieValue(const httplib::Request& request, const std::string& name)
    {
        const std::string header = request.get_header_value("Cookie");
        size_t position = 0;
        while (position < header.size()) {
            size_t end = header.find(';', position);
            if (end == std::string::npos) end = header.size();
            std::string pair = header.substr(position, end - position);
            pair.erase(0, pair.find_first_not_of(' '));
            if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
            position = end + 1;
        }
        return {};
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, std::string>> sessions_;
};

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

// Only the workspace's own paths are places to land after signing in.
std::string landingFor(const std::string& next)
{
    const bool ownPage = next.size() > 1 && next[0] == '/' && next[1] != '/' && next.rfind("/auth/", 0) != 0;
    return ownPage ? next : "/vorzimmer";
}

// A small identity provider: flows wait for the user's approval, tickets are used once and only
// with the verifier whose challenge began the flow.
class IdentityProvider {
public:
    std::string begin(const std::string& challenge, const std::string& next)
    {
        std::lock_guard lock(mutex_);
        const std::string flow = randomToken();
        flows_[flow] = {challenge, next};
        return flow;
    }
    // The ticket and the landing path.
    std::optional<std::pair<std::string, std::string>> approve(const std::string& flow, const std::string& name)
    {
        std::lock_guard lock(mutex_);
        const auto found = flows_.find(flow);
        if (found == flows_.end()) return std::nullopt;
        const std::string ticket = randomToken();
        tickets_[ticket] = {found->second.first, name.empty() ? "Anna" : name};
        const std::string next = found->second.second;
        flows_.erase(found);
        return std::pair {ticket, next};
    }
    // The signed-in name, when the verifier matches the ticket's challenge.
    std::optional<std::pair<std::string, std::string>> redeem(const std::string& ticket, const std::string& verifier)
    {
        std::lock_guard lock(mutex_);
        const auto found = tickets_.find(ticket);
        if (found == tickets_.end()) return std::nullopt;
        const auto [challenge, name] = found->second;
        tickets_.erase(found);
        if (s256(verifier) != challenge) return std::nullopt;
        return std::pair {name, challenge};
    }

private:
    static std::string s256(const std::string& verifier)
    {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
        std::string out(64, '\0');
        out.resize(
            static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, sizeof digest)));
        for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
        while (!out.empty() && out.back() == '=') out.pop_back();
        return out;
    }

    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, std::string>> flows_;
    std::map<std::string, std::pair<std::string, std::string>> tickets_;
};

// What a test knob is set to, such as what the badge answer does; shared by the request threads.
class Knob {
public:
    explicit Knob(std::string initial)
        : mode_(std::move(initial))
    {
    }
    std::string get()
    {
        std::lock_guard lock(lock_);
        return mode_;
    }
    void set(std::string mode)
    {
        std::lock_guard lock(lock_);
        mode_ = std::move(mode);
    }

private:
    std::mutex lock_;
    std::string mode_;
};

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

std::string queryOf(const httplib::Request& request)
{
    const auto mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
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
    Sessions sessions;
    IdentityProvider identity;
    workspace::BadgeAnswerCycle badgeAnswers;
    const std::string visitorCsrf = randomToken();

    auto context = [&](const httplib::Request& request) {
        PageContext page;
        page.beacon = options->beacon;
        if (const auto session = sessions.find(request)) {
            page.signedIn = true;
            page.userName = session->first;
            page.csrfToken = session->second;
        } else {
            page.csrfToken = visitorCsrf;
        }
        return page;
    };
    auto html = [](httplib::Response& response, const std::string& body, int status = 200) {
        response.status = status;
        response.set_header("Cache-Control", "no-store");
        response.set_content(body, "text/html; charset=utf-8");
    };

    server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response&) {
        log.record(request.method, request.target, request.get_header_value("User-Agent"),
                   sessions.find(request).has_value(), request.get_header_value("Host"), request.has_header("Cookie"),
                   cookieNames(request.get_header_value("Cookie")));
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Section pages of the workspace.
    for (const char* path :
         {"/vorzimmer", "/inbox", "/termine", "/kontakte", "/netzwerk", "/rechnungen", "/prefs", "/vorgaenge"}) {
        server.Get(path, [&, path = std::string(path)](const httplib::Request& request, httplib::Response& response) {
            if (path == "/vorzimmer" && options->slowStartMs > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(options->slowStartMs));
            }
            html(response, workspace::sectionPage(path, queryOf(request), context(request)));
        });
    }
    server.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/vorzimmer"); });

    // Case pages. Two ids exist for trying the application's side: 9001 reports that it could not
    // open the case, 9002 never reports.
    server.Get("/arbeitsplatz", [&](const httplib::Request& request, httplib::Response& response) {
        const auto id = std::atoll(request.get_param_value("v").c_str());
        if (options->slowCasesMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options->slowCasesMs));
        static const workspace::Case refused {9001, "decide", "Testabsender", "Gesperrter Vorgang",
                                              "Lässt sich nicht öffnen"};
        static const workspace::Case silent {9002, "reply", "Testabsender", "Stiller Vorgang", "Meldet sich nie"};
        using workspace::Reporting;
        if (id == refused.id) return html(response, workspace::casePage(refused, context(request), Reporting::Refused));
        if (id == silent.id) return html(response, workspace::casePage(silent, context(request), Reporting::Never));
        const auto item = workspace::findCase(id);
        if (!item) return html(response, workspace::notFoundPage(context(request)), 404);
        html(response, workspace::casePage(*item, context(request), Reporting::Opened));
    });

    // A simple local sign-in with a session cookie.
    server.Get("/anmelden", [&](const httplib::Request& request, httplib::Response& response) {
        html(response, workspace::signInPage(context(request), ""));
    });
    server.Post("/anmelden", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.get_param_value("name");
        if (request.get_param_value("csrf") != visitorCsrf || name.empty()) {
            return html(response, workspace::signInPage(context(request), "Anmeldung fehlgeschlagen."), 400);
        }
        const std::string token = sessions.open(name);
        response.set_header("Set-Cookie",
                            std::string(sessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Lax");
        response.set_redirect("/vorzimmer");
    });
    server.Get("/abmelden", [&](const httplib::Request& request, httplib::Response& response) {
        sessions.close(Sessions::cookieValue(request, sessionCookie));
        response.set_header("Set-Cookie", std::string(sessionCookie) + "=; Path=/; Max-Age=0");
        response.set_redirect("/vorzimmer");
    });

    // Sign-in through the system browser: the handoff names where the browser starts, a small
    // identity provider issues a ticket bound to the proof key's challenge, and the redemption
    // signs the web view's session in when the verifier matches.
    server.Post("/auth/app/handoff", [&](const httplib::Request& request, httplib::Response& response) {
        const auto session = sessions.find(request);
        const std::string expected = session ? session->second : visitorCsrf;
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (request.get_header_value("x-csrf-token") != expected || !body.is_object() || !body["next"].is_string()) {
            response.status = 403;
            return;
        }
        const std::string host = request.get_header_value("Host");
        response.set_content(
            nlohmann::json {
                {"url", "http://" + host + "/auth/app/start?next=" + httplib::detail::encode_query_param(body["next"])}}
                .dump(),
            "application/json");
    });
    server.Get("/auth/app/start", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string challenge = request.get_param_value("code_challenge");
        if (challenge.empty() || request.get_param_value("code_challenge_method") != "S256") {
            return html(response, workspace::signInPage(context(request), "Anmeldung ohne Schlüssel abgelehnt."), 400);
        }
        // "next" is the sign-in address the user clicked; the page to land on is its own "next".
        const std::string signIn = request.get_param_value("next");
        const auto mark = signIn.find('?');
        std::string landing;
        if (mark != std::string::npos) {
            httplib::Params inner;
            httplib::detail::parse_query_text(signIn.substr(mark + 1), inner);
            if (const auto found = inner.find("next"); found != inner.end()) landing = found->second;
        }
        const std::string flow = identity.begin(challenge, landingFor(landing));
        response.set_redirect("/idp?flow=" + flow);
    });
    server.Get("/idp", [&](const httplib::Request& request, httplib::Response& response) {
        html(response, workspace::identityProviderPage(request.get_param_value("flow")));
    });
    server.Post("/idp/approve", [&](const httplib::Request& request, httplib::Response& response) {
        const auto ticket = identity.approve(request.get_param_value("flow"), request.get_param_value("name"));
        if (!ticket) return html(response, workspace::notFoundPage(context(request)), 404);
        response.set_redirect("orvanta://callback?t=" + ticket->first +
                              "&next=" + httplib::detail::encode_query_param(ticket->second));
    });
    server.Get("/auth/app/redeem", [&](const httplib::Request& request, httplib::Response& response) {
        const auto grant = identity.redeem(request.get_param_value("t"), request.get_param_value("code_verifier"));
        log.note("redeemed", grant ? "ok" : "refused");
        if (!grant) return html(response, workspace::signInPage(context(request), "Anmeldung fehlgeschlagen."), 400);
        const std::string token = sessions.open(grant->first);
        response.set_header("Set-Cookie",
                            std::string(sessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Lax");
        response.set_redirect(landingFor(request.get_param_value("next")));
    });

    // The count of waiting cases for the signed-in session. Tests make it fail on purpose, in each
    // of the ways of badge_answers.h, through "/__badge?mode=" or in turn through "/__badge?cycle=".
    // The answer given is noted ("badge", its name, and the count of a good one), so that a test
    // knows what the application was told and when.
    server.Get("/api/app/badge", [&](const httplib::Request& request, httplib::Response& response) {
        using workspace::BadgeAnswer;
        BadgeAnswer answer = badgeAnswers.next();
        const bool signedIn = sessions.find(request).has_value();
        if (answer == BadgeAnswer::Good && !signedIn) answer = BadgeAnswer::Refused;
        std::int64_t open = 0;
        nlohmann::json recent = nlohmann::json::array();
        for (const auto& item : workspace::waitingCases()) {
            ++open;
            if (recent.size() < 5) {
                recent.push_back({{"id", item.id},
                                  {"lane", item.lane},
                                  {"from", item.from},
                                  {"subject", item.subject},
                                  {"summary", item.summary}});
            }
        }
        log.note("badge", std::string(workspace::badgeAnswerName(answer)),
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
        case BadgeAnswer::Login: return html(response, workspace::signInPage(context(request), ""));
        case BadgeAnswer::Malformed:
            response.set_content(R"({"open": 3, "recent": [{"id": 1042, "lane": "decide")", "application/json");
            return;
        case BadgeAnswer::Drop: dropConnection(request); return;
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

    workspace::addBankApi(server, log, context);

    // Test knobs for the waiting cases: add one (a JSON case in the body), remove one by id.
    server.Post("/__cases", [&](const httplib::Request& request, httplib::Response& response) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("id") || !body["id"].is_number_integer()) {
            response.status = 400;
            return;
        }
        workspace::addCase({body["id"].get<std::int64_t>(), body.value("lane", "reply"), body.value("from", ""),
                            body.value("subject", ""), body.value("summary", "")});
        response.status = 204;
    });
    server.Post("/__cases/remove", [&](const httplib::Request& request, httplib::Response& response) {
        response.status = workspace::removeCase(std::atoll(request.get_param_value("id").c_str())) ? 204 : 404;
    });
    server.Post("/__badge", [&](const httplib::Request& request, httplib::Response& response) {
        const auto answers = workspace::parseBadgeAnswers(request.has_param("cycle") ? request.get_param_value("cycle")
                                                                                     : request.get_param_value("mode"));
        if (!answers) {
            response.status = 400;
            return;
        }
        badgeAnswers.set(*answers);
        response.status = 204;
    });

    // The document store, with a frame of the same service under its other name.
    server.Get("/ablage", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string host = request.get_header_value("Host");
        html(response, workspace::filesPage(host, otherOrigin(host), context(request)));
    });
    server.Get("/ablage/vorschau", [&](const httplib::Request&, httplib::Response& response) {
        html(response, workspace::filesPreviewFrame());
    });
    // A PDF to read in place and an archive sent without any disposition.
    server.Get("/dokumente/Handbuch.pdf", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "inline; filename=\"Handbuch.pdf\"");
        response.set_content(samplePdf("Orvanta Handbuch"), "application/pdf");
    });
    server.Get("/dokumente/Archiv.zip", [](const httplib::Request&, httplib::Response& response) {
        // An empty ZIP archive: just its end-of-directory record.
        response.set_content(std::string("PK\x05\x06", 4) + std::string(18, '\0'), "application/zip");
    });
    // An archive whose connection breaks halfway through.
    server.Get("/dokumente/Abbruch.zip", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(64 * 1024, "application/zip", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            const std::string half(32 * 1024, 'x');
            sink.write(half.data(), half.size());
            return true;
        });
    });

    // A report sent in pieces over a good half second, so that a second download of it runs
    // while the first is still being written. Two requests for it are answered together.
    Meeting reportRequests;
    server.Get("/dokumente/Gutachten.pdf", [&](const httplib::Request&, httplib::Response& response) {
        reportRequests.await();
        const std::string report = slowReport();
        response.set_header("Content-Disposition", "attachment; filename=\"Gutachten.pdf\"");
        response.set_content_provider(report.size(), "application/pdf",
                                      [report](size_t offset, size_t, httplib::DataSink& sink) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                          const size_t piece = std::min<size_t>(8 * 1024, report.size() - offset);
                                          sink.write(report.data() + offset, piece);
                                          return true;
                                      });
    });

    // Attachments, at any depth, sent as downloads whatever their type.
    server.Get(R"((?:/[^/]+)*/att/([^/]+))", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
        response.set_content("%PDF-1.4\n% Orvanta Beispielanhang " + name + "\n", "application/pdf");
    });
    // A page that opens an attachment in a new window, as a click on it would.
    server.Get("/test/new-window", [&](const httplib::Request& request, httplib::Response& response) {
        const nlohmann::json target = request.get_param_value("to");
        html(response, workspace::goOnPage(target.dump(), context(request), workspace::GoOn::NewWindowLink));
    });

    // The newest version of the desktop application, and the test knob that chooses the record
    // ("/__version?mode=", see version_record.h).
    Knob versionMode("equal");
    server.Get("/download/mac.json", [&](const httplib::Request& request, httplib::Response& response) {
        const auto answer =
            workspace::versionAnswer(versionMode.get(), ORVANTA_VERSION, otherOrigin(request.get_header_value("Host")));
        if (answer->status == 404) return html(response, workspace::notFoundPage(context(request)), 404);
        response.status = answer->status;
        response.set_content(answer->body, answer->contentType);
    });
    server.Post("/__version", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string mode = request.get_param_value("mode");
        if (!workspace::versionAnswer(mode, ORVANTA_VERSION, "")) {
            response.status = 400;
            return;
        }
        versionMode.set(mode);
        response.status = 204;
    });
    // Files of the download area, without any disposition; matched after the version record.
    server.Get(R"(/download[^/]*/([^/]+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("Artikel;Preis\nBeratung;120\n" + std::string(request.matches[1]) + "\n",
                             "application/octet-stream");
    });

    // Test pages: message posting from frames of this host and of another one, and a slow page.
    server.Get("/test/bridge", [&](const httplib::Request& request, httplib::Response& response) {
        html(response, workspace::bridgeProbePage(otherOrigin(request.get_header_value("Host")), context(request)));
    });
    // A page that goes on to another address by itself, as a link click would.
    server.Get("/test/go", [&](const httplib::Request& request, httplib::Response& response) {
        const nlohmann::json target = request.get_param_value("to");
        html(response, workspace::goOnPage(target.dump(), context(request)));
    });
    // A plain redirect to any address, absolute or on this host, for following redirects.
    server.Get("/test/redirect", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect(request.get_param_value("to"));
    });
    // Signs the caller in as "Anna" and lands on the front office: a test's short way to a
    // signed-in window, without typing into the sign-in form. Only tests use it. The session
    // lasts a day, so it survives a restart of the application as a remembered sign-in does.
    server.Get("/test/sign-in", [&](const httplib::Request&, httplib::Response& response) {
        const std::string token = sessions.open("Anna");
        response.set_header(
            "Set-Cookie", std::string(sessionCookie) + "=" + token + "; Path=/; Max-Age=86400; HttpOnly; SameSite=Lax");
        response.set_redirect("/vorzimmer");
    });
    // A cookie of the given name for whichever host the request came to, lasting a day, so that a
    // test can leave cookies of several hosts in the application's store.
    server.Get("/test/cookie", [&](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Set-Cookie", request.get_param_value("name") + "=1; Path=/; Max-Age=86400; SameSite=Lax");
        response.set_redirect("/vorzimmer");
    });
    // A page that is one link to another address, for the user to click.
    server.Get("/test/link", [&](const httplib::Request& request, httplib::Response& response) {
        const nlohmann::json target = request.get_param_value("to");
        html(response, workspace::goOnPage(target.dump(), context(request), workspace::GoOn::Link));
    });
    // Links and forms that leave for the stand-in's other name, in the page and in a frame.
    server.Get("/test/leave", [&](const httplib::Request& request, httplib::Response& response) {
        html(response, workspace::leavingPage(otherOrigin(request.get_header_value("Host")), context(request)));
    });
    server.Get("/test/leave-frame", [&](const httplib::Request&, httplib::Response& response) {
        html(response, workspace::leavingFrame());
    });
    server.Get("/test/confirm", [&](const httplib::Request& request, httplib::Response& response) {
        html(response, workspace::confirmedPage(context(request)));
    });
    server.Get("/test/post", [&](const httplib::Request& request, httplib::Response& response) {
        html(response, workspace::postingPage(request.get_param_value("to"), context(request)));
    });
    server.Post("/test/received", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    server.Get("/test/close", [&](const httplib::Request& request, httplib::Response& response) {
        html(response, workspace::closingPage(context(request)));
    });
    // A page that reports the keys it is given and its width, and selects a sentence when clicked.
    server.Get("/test/keys", [&](const httplib::Request& request, httplib::Response& response) {
        html(response, workspace::keysPage(context(request)));
    });
    server.Get("/test/bridge-frame", [&](const httplib::Request&, httplib::Response& response) {
        html(response, workspace::bridgeProbeFrame());
    });
    // A slow page: "first" waits before the first byte, "end" before the rest of the document.
    server.Get("/test/slow", [&](const httplib::Request& request, httplib::Response& response) {
        const auto wait = [&](const char* name) {
            const int millis = std::atoi(request.get_param_value(name).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(millis, 0, 120000)));
        };
        wait("first");
        const std::string page = workspace::sectionPage("/inbox", "", context(request));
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
    server.Get("/test/drop", [&, droppingPort](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("http://127.0.0.1:" + std::to_string(droppingPort) + "/");
    });
    server.Get("/__clicked", [&](const httplib::Request& request, httplib::Response& response) {
        log.note("clicked", request.get_param_value("path"));
        response.status = 204;
    });
    // Beacons of the pages: a load event with its Navigation Timing load end, the router's own
    // time for a case, clicks, the first frame painted after the load, the instruction prompt
    // opened, and a page's asking to close its window.
    server.Get("/__loaded", [&](const httplib::Request& request, httplib::Response& response) {
        log.note("loaded", request.get_param_value("path"), std::atof(request.get_param_value("loadEnd").c_str()));
        response.status = 204;
    });
    server.Get("/__routed", [&](const httplib::Request& request, httplib::Response& response) {
        log.note("routed", "", std::atof(request.get_param_value("ms").c_str()));
        response.status = 204;
    });
    server.Get("/__painted", [&](const httplib::Request& request, httplib::Response& response) {
        log.note("painted", request.get_param_value("path"));
        response.status = 204;
    });
    server.Get("/__prompt", [&](const httplib::Request& request, httplib::Response& response) {
        log.note("prompt", request.get_param_value("path"));
        response.status = 204;
    });
    // A key the keys page was given ("ctrl+f"), and its width whenever it changes.
    server.Get("/__key", [&](const httplib::Request& request, httplib::Response& response) {
        log.note("key", request.get_param_value("combo"));
        response.status = 204;
    });
    server.Get("/__width", [&](const httplib::Request& request, httplib::Response& response) {
        log.note("width", "", std::atof(request.get_param_value("px").c_str()));
        response.status = 204;
    });
    server.Get("/__closing", [&](const httplib::Request&, httplib::Response& response) {
        log.note("closing", "");
        response.status = 204;
    });

    workspace::addContactsApi(server, log, [&](const httplib::Request& request) -> std::optional<std::string> {
        const auto session = sessions.find(request);
        return session ? std::optional(session->second) : std::nullopt;
    });
    // Pages that ask for dialogs, the microphone or camera, files to upload, or before leaving.
    workspace::addPageRequestRoutes(server, log, options->beacon);

    server.set_error_handler([&](const httplib::Request& request, httplib::Response& response) {
        if (response.status == 404) html(response, workspace::notFoundPage(context(request)), 404);
    });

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
