/*
 * Serves a bank upload endpoint whose answer can be switched at run time, and builds the page
 * panel that starts a reconciliation and shows its outcome. An upload is parsed and logged first,
 * then checked for session, token and shape, and only then answered in the chosen mode. The mode
 * is the state shared by the upload and mode handlers; the panel's script reports its payload back
 * to a third handler, which logs it.
 */
#include "bank_api.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <set>

namespace workspace {
namespace {

// Holds the chosen answer mode for handlers that may run on different threads. get() returns a
// copy made under the lock, so the caller's string stays unchanged when set() runs later.
class BankMode {
public:
    std::string get()
    {
        std::lock_guard lock(mutex_);
        return mode_;
    }
    void set(std::string mode)
    {
        std::lock_guard lock(mutex_);
        mode_ = std::move(mode);
    }

private:
    std::mutex mutex_;
    std::string mode_ = "ok";
};

void json(httplib::Response& response, const nlohmann::json& body, int status = 200)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

} // namespace

void addBankApi(httplib::Server& server, RequestLog& log, std::function<PageContext(const httplib::Request&)> context)
{
    // Both handlers capture this pointer by value, which keeps the mode alive after addBankApi
    // returns. The log is captured by reference and so must outlive the server's handlers.
    auto mode = std::make_shared<BankMode>();

    server.Post("/api/app/bank", [&log, context, mode](const httplib::Request& request, httplib::Response& response) {
        const PageContext page = context(request);
        const bool csrf = page.signedIn && request.get_header_value("x-csrf-token") == page.csrfToken;
        // With exceptions turned off, malformed JSON yields a discarded value; is_object() is
        // false for it, so the request ends as a 400 instead of a throw.
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        // The order of the tests matters: body is const, so indexing it is allowed only once
        // contains() has confirmed the key. A second key beside "transactions" also makes the body
        // invalid.
        const bool valid =
            body.is_object() && body.size() == 1 && body.contains("transactions") && body["transactions"].is_array();
        const size_t count = valid ? body["transactions"].size() : 0;
        nlohmann::json arrived = {{"signedIn", page.signedIn}, {"csrf", csrf}, {"valid", valid}, {"count", count}};
        // front() and back() need a non-empty array. An empty one still counts as valid and is
        // answered with a count of 0.
        if (count > 0) {
            arrived["first"] = body["transactions"].front();
            arrived["last"] = body["transactions"].back();
        }
        // Noted before the checks below, so refused uploads show up in the log too.
        log.note("bank", arrived.dump(), static_cast<double>(count));

        // The session check has to come first: csrf is also false for a signed-out request, which
        // would otherwise get 403 instead of 401.
        if (!page.signedIn) return json(response, {{"error", "not signed in"}}, 401);
        if (!csrf) return json(response, {{"error", "csrf"}}, 403);
        if (!valid) return json(response, {{"error", "no transactions"}}, 400);
        const std::string answer = mode->get();
        if (answer == "not-json") {
            response.set_content("<!doctype html><p>Wartung</p>", "text/html; charset=utf-8");
        } else if (answer == "error") {
            json(response, {{"error", "down"}}, 500);
        } else if (answer == "half") {
            // This and the next two modes send well-formed JSON with status 200 but values that
            // are not whole numbers: fractions, strings, then arrays.
            json(response, {{"received", 17.5}, {"matched", 2.5}});
        } else if (answer == "text") {
            json(response, {{"received", std::to_string(count)}, {"matched", "viele"}});
        } else if (answer == "array") {
            json(response, {{"received", {1, 2}}, {"matched", nlohmann::json::array()}});
        } else {
            // Integer division rounds down, so 5 transactions give 2 matched.
            json(response, {{"received", count}, {"matched", count / 2}});
        }
    });

    server.Post("/__bank", [mode](const httplib::Request& request, httplib::Response& response) {
        static const std::set<std::string> modes = {"ok", "not-json", "error", "half", "text", "array"};
        const std::string chosen = request.get_param_value("mode");
        // An unknown or absent mode gets 400 and leaves the earlier choice in force.
        if (modes.count(chosen) == 0) {
            response.status = 400;
            return;
        }
        mode->set(chosen);
        response.status = 204;
    });

    server.Post("/__bank/done", [&log](const httplib::Request& request, httplib::Response& response) {
        log.note("bankDone", request.body);
        response.status = 204;
    });
}

// The click handler only posts the syncBank message; the result text stays at its progress line
// until something calls window.OrvantaBankDone. An error code without an entry in reasons is shown
// as it is. The hook also keeps the payload as JSON in the result element's data attribute before
// posting it.
std::string bankPanel()
{
    return R"HTML(<section class="case" id="kontoabgleich-bereich"><h2>Kontoabgleich</h2>
<p class="meta">Ausgehende Zahlungen der letzten 60 Tage aus MoneyMoney mit Ihren Rechnungen abgleichen.</p>
<p><button class="button" id="kontoabgleich" type="button">Kontoabgleich</button></p>
<p id="kontoabgleich-ergebnis" class="meta" aria-live="polite"></p></section>
<script>
(() => {
  const result = document.getElementById('kontoabgleich-ergebnis');
  const reasons = {
    not_installed: 'MoneyMoney ist nicht installiert.',
    denied: 'Orvanta darf MoneyMoney nicht steuern.',
    locked: 'MoneyMoney ist gesperrt. Bitte entsperren.',
    failed: 'Der Abgleich ist fehlgeschlagen.',
  };
  document.getElementById('kontoabgleich').addEventListener('click', () => {
    result.textContent = 'Abgleich läuft …';
    orvantaPost({action: 'syncBank'});
  });
  window.OrvantaBankDone = (payload) => {
    result.textContent = payload.error ? (reasons[payload.error] || payload.error)
      : payload.received + ' Zahlungen übertragen, ' + payload.matched + ' zugeordnet'
        + (payload.auto ? ' (automatisch).' : '.');
    result.dataset.payload = JSON.stringify(payload);
    fetch('/__bank/done', {method: 'POST', headers: {'content-type': 'application/json'},
                           body: JSON.stringify(payload)});
  };
  addEventListener('load', () => {
    if (new URLSearchParams(location.search).get('click') === 'kontoabgleich')
      document.getElementById('kontoabgleich').click();
  });
})();
</script>)HTML";
}

} // namespace workspace
