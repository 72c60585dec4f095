#include "site.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <map>
#include <memory>
#include <mutex>

namespace workspace {
namespace {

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

} // namespace

void addAuthRoutes(const Site& site)
{
    httplib::Server& server = site.server;
    auto identity = std::make_shared<IdentityProvider>();

    // A simple local sign-in with a session cookie.
    server.Get("/anmelden", [site](const httplib::Request& request, httplib::Response& response) {
        html(response, signInPage(site.context(request), ""));
    });
    server.Post("/anmelden", [site](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.get_param_value("name");
        if (request.get_param_value("csrf") != site.visitorCsrf || name.empty()) {
            return html(response, signInPage(site.context(request), "Anmeldung fehlgeschlagen."), 400);
        }
        const std::string token = site.sessions.open(name);
        response.set_header("Set-Cookie",
                            std::string(sessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Lax");
        response.set_redirect("/vorzimmer");
    });
    server.Get("/abmelden", [site](const httplib::Request& request, httplib::Response& response) {
        site.sessions.close(Sessions::cookieValue(request, sessionCookie));
        response.set_header("Set-Cookie", std::string(sessionCookie) + "=; Path=/; Max-Age=0");
        response.set_redirect("/vorzimmer");
    });

    // The window hands the identity providers' starts to the browser and never loads them; what
    // a browser would be sent there is a note, which a link that saves the address as a file gets.
    server.Get("/auth/google/start", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("Anmeldung mit Google\n", "text/plain; charset=utf-8");
    });

    // Sign-in through the system browser: the handoff names where the browser starts, a small
    // identity provider issues a ticket bound to the proof key's challenge, and the redemption
    // signs the web view's session in when the verifier matches.
    server.Post("/auth/app/handoff", [site](const httplib::Request& request, httplib::Response& response) {
        const auto session = site.sessions.find(request);
        const std::string expected = session ? session->second : site.visitorCsrf;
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
    server.Get("/auth/app/start", [site, identity](const httplib::Request& request, httplib::Response& response) {
        const std::string challenge = request.get_param_value("code_challenge");
        if (challenge.empty() || request.get_param_value("code_challenge_method") != "S256") {
            return html(response, signInPage(site.context(request), "Anmeldung ohne Schlüssel abgelehnt."), 400);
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
        const std::string flow = identity->begin(challenge, landingFor(landing));
        response.set_redirect("/idp?flow=" + flow);
    });
    server.Get("/idp", [](const httplib::Request& request, httplib::Response& response) {
        html(response, identityProviderPage(request.get_param_value("flow")));
    });
    server.Post("/idp/approve", [site, identity](const httplib::Request& request, httplib::Response& response) {
        const auto ticket = identity->approve(request.get_param_value("flow"), request.get_param_value("name"));
        if (!ticket) return html(response, notFoundPage(site.context(request)), 404);
        response.set_redirect("orvanta://callback?t=" + ticket->first +
                              "&next=" + httplib::detail::encode_query_param(ticket->second));
    });
    server.Get("/auth/app/redeem", [site, identity](const httplib::Request& request, httplib::Response& response) {
        const auto grant = identity->redeem(request.get_param_value("t"), request.get_param_value("code_verifier"));
        site.log.note("redeemed", grant ? "ok" : "refused");
        if (!grant) return html(response, signInPage(site.context(request), "Anmeldung fehlgeschlagen."), 400);
        const std::string token = site.sessions.open(grant->first);
        response.set_header("Set-Cookie",
                            std::string(sessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Lax");
        response.set_redirect(landingFor(request.get_param_value("next")));
    });
    // Signs the caller in as "Anna" and lands on the front office: a test's short way to a
    // signed-in window, without typing into the sign-in form. Only tests use it. The session
    // lasts a day, so it survives a restart of the application as a remembered sign-in does.
    server.Get("/test/sign-in", [site](const httplib::Request&, httplib::Response& response) {
        const std::string token = site.sessions.open("Anna");
        response.set_header(
            "Set-Cookie", std::string(sessionCookie) + "=" + token + "; Path=/; Max-Age=86400; HttpOnly; SameSite=Lax");
        response.set_redirect("/vorzimmer");
    });
}

} // namespace workspace
