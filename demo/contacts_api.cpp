/*
 * Stands in for the service's contacts upload and builds the page panel that triggers it. An
 * upload passes the session, token and body checks in turn, is noted in the log, and then gets the
 * answer whose turn it is. The knob route and the upload route share one queue of answers, so a
 * test sets the queue before it starts the import. The panel's script reports back through two
 * further routes that do nothing but write notes.
 */
#include "contacts_api.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace workspace {
namespace {

const std::set<std::string> answerModes = {"ok", "not-json", "500", "fraction", "text", "array"};

// The answers chosen for the coming uploads; the last one stays for every later upload.
class Answers {
public:
    // Replaces the whole queue or, on an empty list or an unknown name, returns false and leaves
    // the old one in place. The list is checked in a local vector first, so the lock is held just
    // for the swap.
    bool choose(const std::string& list)
    {
        std::vector<std::string> modes;
        std::stringstream in(list);
        for (std::string mode; std::getline(in, mode, ',');) {
            if (answerModes.count(mode) == 0) return false;
            modes.push_back(mode);
        }
        if (modes.empty()) return false;
        std::lock_guard lock(mutex_);
        modes_ = std::move(modes);
        return true;
    }
    // Takes the front mode but keeps the last one: after "500,ok" the first upload gets "500" and
    // all later ones "ok". The queue thus never runs empty, which front() relies on.
    std::string next()
    {
        std::lock_guard lock(mutex_);
        const std::string mode = modes_.front();
        if (modes_.size() > 1) modes_.erase(modes_.begin());
        return mode;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> modes_ {"ok"};
};

void answer(httplib::Response& response, const std::string& mode, size_t count)
{
    if (mode == "not-json") {
        return response.set_content("<!doctype html><title>Wartung</title><p>Gleich wieder da.</p>",
                                    "text/html; charset=utf-8");
    }
    if (mode == "500") {
        response.status = 500;
        return response.set_content(R"({"error":"intern"})", "application/json");
    }
    // "ok" matches none of the cases below and keeps the real count, so three contacts give
    // {"imported":3}. The odd modes change just the value's type or form, with status and content
    // type still those of a success.
    nlohmann::json imported = count;
    if (mode == "fraction") imported = 17.5;
    if (mode == "text") imported = "17";
    if (mode == "array") imported = nlohmann::json::array({17});
    response.set_content(nlohmann::json {{"imported", imported}}.dump(), "application/json");
}

} // namespace

// The handlers keep a reference to the log, which must therefore outlive the server's use of them.
// The queue is held by shared pointer and lives as long as the handlers do.
void addContactsApi(httplib::Server& server, RequestLog& log, SessionToken sessionToken)
{
    auto answers = std::make_shared<Answers>();
    server.Post("/api/app/contacts",
                [&log, sessionToken, answers](const httplib::Request& request, httplib::Response& response) {
                    const auto token = sessionToken(request);
                    if (!token) {
                        response.status = 401;
                        return response.set_content(R"({"error":"not signed in"})", "application/json");
                    }
                    if (request.get_header_value("x-csrf-token") != *token) {
                        response.status = 403;
                        return response.set_content(R"({"error":"csrf"})", "application/json");
                    }
                    // With exceptions turned off, a body that is not JSON parses to a discarded
                    // value, which is no object and so ends in the 400 below.
                    const auto body = nlohmann::json::parse(request.body, nullptr, false);
                    if (!body.is_object() || !body.contains("contacts") || !body["contacts"].is_array()) {
                        response.status = 400;
                        return response.set_content(R"({"error":"no contacts"})", "application/json");
                    }
                    log.note("contacts", request.body, static_cast<double>(body["contacts"].size()));
                    // Reached just by uploads that passed the checks, so a 401, 403 or 400 uses up
                    // no chosen answer.
                    answer(response, answers->next(), body["contacts"].size());
                });
    server.Post("/__contacts", [answers](const httplib::Request& request, httplib::Response& response) {
        response.status = answers->choose(request.get_param_value("answers")) ? 204 : 400;
    });
    server.Get("/__contacts-done", [&log](const httplib::Request& request, httplib::Response& response) {
        log.note("contactsDone", request.get_param_value("payload"));
        response.status = 204;
    });
    server.Get("/__contacts-asked", [&log](const httplib::Request& request, httplib::Response& response) {
        log.note("contactsAsked", request.get_param_value("count"));
        response.status = 204;
    });
}

std::string contactsImportPanel(int requests)
{
    // One request is a press of the button, as the user makes it. More are posted straight from
    // the script, as a page gone wrong would, without a click for the page's beacon to report.
    const std::string count = std::to_string(requests);
    // For 3 requests the script posts three messages in a row on load and then reports count=3;
    // for 1 it clicks the button, which also shows the progress text.
    const std::string asking = requests == 1 ? "  addEventListener('load', () => button.click());\n"
                                             : "  addEventListener('load', () => {\n"
                                               "    for (let i = 0; i < " +
            count +
            "; ++i) orvantaPost({action: 'syncContacts'});\n"
            "    fetch('/__contacts-asked?count=" +
            count + "');\n  });\n";
    // The loading script goes in before the closing "})();" because `button` exists only inside
    // that function. With 0 requests nothing is added and the panel waits for the user. The result
    // hook is set on window so that it can be called from outside the function.
    return std::string(
               R"HTML(<section class="import"><p><button class="button" id="kontakte-uebernehmen" type="button">Kontakte übernehmen</button></p>
<p id="kontakte-ergebnis" role="status"></p></section>
<script>
(() => {
  const button = document.getElementById('kontakte-uebernehmen');
  const result = document.getElementById('kontakte-ergebnis');
  button.addEventListener('click', () => {
    result.textContent = 'Kontakte werden übernommen …';
    orvantaPost({action: 'syncContacts'});
  });
  window.OrvantaAppleDone = (payload) => {
    result.textContent = payload.denied ? 'Kein Zugriff auf die Kontakte.'
      : payload.imported + ' Kontakte übernommen.';
    fetch('/__contacts-done?payload=' + encodeURIComponent(JSON.stringify(payload)));
  };
)HTML") +
        (requests > 0 ? asking : std::string()) + "})();\n</script>";
}

} // namespace workspace
