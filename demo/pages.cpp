/*
 * Builds the demo application's HTML as strings and hands them back, leaving routing, status codes
 * and headers to the caller. Most pages assemble a body and pass it to layout, which adds the
 * header, navigation, styles, shared scripts and hidden instruction prompt; the frame documents,
 * the spelling page and the identity provider page write their own document instead. No page keeps
 * state between calls: what varies comes in through the arguments, the PageContext and the waiting
 * cases. Once in the browser, the pages act through short inline scripts that report to addresses
 * starting with "/__" or post messages to the host application.
 */
#include "pages.h"

#include "bank_api.h"
#include "contacts_api.h"

#include <algorithm>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace workspace {
namespace {

// Shared by layout and identityProviderPage. Dark mode redefines only the background, ink, muted,
// card and line variables, so --accent, --accent-ink and --decide look the same in both schemes.
// The data-vd-opening rules draw the spinner that casePage shows until its script removes the
// element.
const char* styles = R"CSS(
:root { color-scheme: light dark; --bg: #fafaf7; --ink: #1a1f1c; --muted: #5d6661; --card: #ffffff;
        --line: #e3e3dc; --accent: #17362c; --accent-ink: #ffffff; --decide: #a8541d; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #121614; --ink: #e8ece9; --muted: #9aa39e; --card: #1c211e; --line: #2c332f; }
}
* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.45 system-ui, sans-serif; background: var(--bg); color: var(--ink); }
header { display: flex; align-items: center; gap: 24px; padding: 14px 28px; border-bottom: 1px solid var(--line); }
header .brand { font-weight: 700; letter-spacing: .02em; }
nav a { color: var(--muted); text-decoration: none; margin-right: 16px; }
nav a.active { color: var(--ink); font-weight: 600; }
header .user { margin-left: auto; color: var(--muted); }
main { max-width: 920px; margin: 0 auto; padding: 28px; }
h1 { font-size: 24px; margin: 0 0 6px; }
p.lead { color: var(--muted); margin: 0 0 22px; }
.case { display: block; background: var(--card); border: 1px solid var(--line); border-radius: 10px; padding: 14px 18px;
        margin-bottom: 10px; color: inherit; text-decoration: none; }
.case .meta { color: var(--muted); font-size: 13px; }
.case .lane { float: right; font-size: 12px; padding: 2px 8px; border-radius: 999px; background: var(--line); }
.case .lane.decide { background: var(--decide); color: #fff; }
.button { display: inline-block; background: var(--accent); color: var(--accent-ink); padding: 8px 14px;
          border-radius: 8px; text-decoration: none; border: 0; font: inherit; cursor: pointer; }
form.signin { display: grid; gap: 10px; max-width: 320px; }
input { font: inherit; padding: 8px 10px; border: 1px solid var(--line); border-radius: 8px; }
.error { color: #b3261e; }
ul.files { list-style: none; padding: 0; margin: 0 0 22px; display: grid; gap: 8px; }
ul.files a { color: var(--accent); }
ul.files span { color: var(--muted); font-size: 13px; margin-left: 8px; }
iframe.preview { width: 100%; height: 120px; border: 1px solid var(--line); border-radius: 10px; background: var(--card); }
#omni { position: fixed; left: 50%; top: 22%; transform: translateX(-50%); width: min(560px, 90vw);
        background: var(--card); border: 1px solid var(--line); border-radius: 12px; padding: 16px 18px;
        box-shadow: 0 12px 40px rgba(0,0,0,.18); }
#omni[hidden] { display: none; }
#omni input { width: 100%; }
[data-vd-opening] { display: flex; align-items: center; gap: 10px; color: var(--muted); padding: 24px 0; }
[data-vd-opening]::before { content: ""; width: 14px; height: 14px; border-radius: 50%;
                            border: 2px solid var(--line); border-top-color: var(--accent);
                            animation: spin .8s linear infinite; }
@keyframes spin { to { transform: rotate(360deg); } }
)CSS";

// The instruction prompt every page offers, and the page-to-application message helper.
const char* sharedScript = R"JS(
window.OrvantaOmni = {
  open(options) {
    const prompt = document.getElementById('omni');
    prompt.hidden = false;
    prompt.querySelector('input').focus();
    return true;
  }
};
window.orvantaPost = (body) => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orvanta;
  if (handler) handler.postMessage(body);
};
)JS";

// One entry of the main sections. The path is both the lookup key in sectionPage and the link
// target in the navigation. Title and lead go into the markup without escaping, so they have to be
// text that is valid HTML as it stands.
struct Section {
    const char* path;
    const char* title;
    const char* lead;
};

// The order here is the order of the navigation links. A new entry gets a link and a page with the
// standard empty message without further code in this table's users; special content is chosen by
// path in sectionPage.
const Section sections[] = {
    {"/vorzimmer", "Vorzimmer", "Was auf Ihre Entscheidung oder Antwort wartet."},
    {"/inbox", "Posteingang", "Neue Nachrichten, nach Eingang sortiert."},
    {"/termine", "Termine", "Ihre nächsten Termine und Fristen."},
    {"/kontakte", "Kontakte", "Personen und Firmen, mit denen Sie arbeiten."},
    {"/netzwerk", "Netzwerk", "Kanzlei, Steuerberatung und Dienstleister."},
    {"/rechnungen", "Rechnungen", "Offene und bezahlte Rechnungen."},
    {"/ablage", "Ablage", "Belege, Dokumente und Verweise."},
    {"/vorgaenge", "Vorgänge", "Alle laufenden Vorgänge."},
    {"/prefs", "Einstellungen", "Konto, Benachrichtigungen und Verbindungen."},
};

// Wraps a finished body in the common page. The title, user name and token are escaped here, but
// the body is inserted as it is, so each caller has to escape the values it puts into it. An
// activePath that matches no section, such as the empty string, simply leaves every link
// unhighlighted.
std::string layout(const std::string& title, const std::string& activePath, const std::string& body,
                   const PageContext& context)
{
    std::string nav;
    for (const auto& section : sections) {
        // The settings page stays reachable through sectionPage but gets no link in the header.
        if (std::string(section.path) == "/prefs") continue;
        nav += "<a href=\"" + std::string(section.path) + "\"" +
            (activePath == section.path ? " class=\"active\"" : "") + ">" + section.title + "</a>";
    }
    // Only the name is escaped; the separator and the sign-out link are markup and have to be
    // added after that, or they would show up as text.
    const std::string user = context.signedIn ? escapeHtml(context.userName) + " · <a href=\"/abmelden\">Abmelden</a>"
                                              : "<a class=\"button\" href=\"/anmelden\">Anmelden</a>";
    // With the beacon on, the page reports its load event, the frame drawn after it (the second
    // animation frame begins only once the first has been painted), every click that reaches it
    // and every opening of its instruction prompt.
    const std::string beacon = context.beacon
        ? "<script>addEventListener('load', () => setTimeout(() => {"
          "const timing = performance.getEntriesByType('navigation')[0];"
          "const path = encodeURIComponent(location.pathname + location.search);"
          "fetch('/__loaded?path=' + path + '&loadEnd=' + Math.round(timing ? timing.loadEventEnd : -1));"
          "requestAnimationFrame(() => requestAnimationFrame(() => fetch('/__painted?path=' + path)));"
          "}, 0));"
          "addEventListener('click', () => { fetch('/__clicked?path=' + "
          "encodeURIComponent(location.pathname + location.search)); }, true);"
          "const openPrompt = OrvantaOmni.open;"
          "OrvantaOmni.open = (options) => { fetch('/__prompt?path=' + "
          "encodeURIComponent(location.pathname + location.search)); return openPrompt.call(OrvantaOmni, options); };"
          "</script>"
        : "";
    // The shared script has to stand before the beacon, because the beacon reads OrvantaOmni.open
    // and replaces it with a reporting wrapper. Both stand in the head, so scripts in the body
    // already call the wrapped version. The prompt's own element comes after the body, so a body
    // script must wait for the document before opening it.
    return "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta name=\"csrf-token\" content=\"" +
        escapeHtml(context.csrfToken) +
        "\">"
        "<title>" +
        escapeHtml(title) + " · Orvanta</title><style>" + styles + "</style><script>" + sharedScript + "</script>" +
        beacon + "</head><body><header><span class=\"brand\">Orvanta</span><nav>" + nav +
        "</nav><span class=\"user\">" + user + "</span></header><main>" + body +
        "</main><div id=\"omni\" hidden><strong>Anweisung geben …</strong><p><input "
        "placeholder=\"Was soll ich erledigen?\"></p></div></body></html>";
}

// Renders one waiting case as a link. A lane other than "decide" is shown as "Antwort", and a case
// without a sender drops the separator too, so the line then starts with the summary.
std::string caseCard(const Case& item)
{
    const bool decide = item.lane == "decide";
    // The address has the form that the script from routerScript matches: a case with id 12 links
    // to "/arbeitsplatz?v=12", and that script looks up "12" among its cases.
    return "<a class=\"case\" href=\"/arbeitsplatz?v=" + std::to_string(item.id) + "\"><span class=\"lane" +
        (decide ? " decide" : "") + "\">" + (decide ? "Entscheidung" : "Antwort") + "</span><strong>" +
        escapeHtml(item.subject) + "</strong><div class=\"meta\">" +
        (item.from.empty() ? std::string() : escapeHtml(item.from) + " · ") + escapeHtml(item.summary) + "</div></a>";
}

// How often the contacts page asks for the import by itself: the query's "sync" item, at most
// 100,000 times; never without it.
int contactsRequests(const std::string& query)
{
    // Splits the query at each "&". An empty query yields no items, so the loop never runs and the
    // result is 0.
    std::string item;
    std::stringstream in(query);
    while (std::getline(in, item, '&')) {
        // Compares at position 0 only, so "async=5" does not count as "sync=5".
        if (item.rfind("sync=", 0) != 0) continue;
        int requests = 0;
        for (const char digit : item.substr(5)) {
            // Reading stops at the first character that is not a digit, so "sync=12x" gives 12 and
            // "sync=" gives 0. Checking the size before multiplying keeps the number within an
            // int: the largest value that can still grow is 99999, which becomes at most 999999.
            if (digit < '0' || digit > '9' || requests >= 100000) break;
            requests = requests * 10 + (digit - '0');
        }
        // The loop may overshoot by one digit, so the cap is applied here: "sync=1234567" stops at
        // 123456 and becomes 100000. The first "sync" item decides; later ones are not read.
        return std::min(requests, 100000);
    }
    return 0;
}

} // namespace

// Looks the path up in the section table, then adds what belongs to that path: case cards, the
// in-place router, or one of the panels. The path has to match an entry exactly, without a query
// or a trailing slash.
std::string sectionPage(const std::string& path, const std::string& query, const PageContext& context)
{
    const Section* section = nullptr;
    for (const auto& candidate : sections) {
        if (path == candidate.path) section = &candidate;
    }
    // The caller receives a page string in this case as well, so the return value alone does not
    // tell it that the path was unknown.
    if (section == nullptr) return notFoundPage(context);

    std::string body = "<h1>" + std::string(section->title) + "</h1><p class=\"lead\">" + section->lead + "</p>";
    // Both pages list the same waiting cases; only "/vorgaenge" also gets the script that opens
    // them in place.
    if (path == "/vorzimmer" || path == "/vorgaenge") {
        for (const auto& item : waitingCases()) body += caseCard(item);
    } else {
        // Contacts and invoices show this sentence too, with their panel following it.
        body += "<p>Hier ist gerade nichts zu tun.</p>";
    }
    if (path == "/vorgaenge") body += routerScript(context.beacon);
    if (path == "/kontakte") body += contactsImportPanel(contactsRequests(query));
    if (path == "/rechnungen") body += bankPanel();
    if (query.find("omni=1") != std::string::npos) {
        // Body scripts run before the prompt's element has been parsed, since layout places it
        // after the main element. Waiting for DOMContentLoaded makes sure that open finds it.
        body += "<script>addEventListener('DOMContentLoaded', () => OrvantaOmni.open({}));</script>";
    }
    // Passing the section's own path is what highlights its link. For "/prefs" nothing is
    // highlighted, because it has no link.
    return layout(section->title, section->path, body, context);
}

// Defines window.orvantaOpen(path, options) together with the case data it needs, so a case opens
// without asking the server. For "/arbeitsplatz?v=12" it looks up case "12", changes the address,
// rebuilds the main element and returns true at once; the "opened" message follows 120 ms later. A
// path of another form or an unknown id returns false and leaves page and history untouched. Case
// texts are set through textContent, so they are shown as text and not parsed as markup.
std::string routerScript(bool beacon)
{
    // Starting from an explicit object matters when no case is waiting: a default JSON value would
    // be written as null, and looking up an id in null throws in the script.
    nlohmann::json cases = nlohmann::json::object();
    for (const auto& item : waitingCases()) {
        // The id is turned into text because JSON object keys are strings, and the script looks
        // cases up by the digits its pattern captured.
        cases[std::to_string(item.id)] = {{"subject", item.subject}, {"from", item.from}, {"summary", item.summary}};
    }
    // The overview shows a case in place, without a reload, and reports it as opened once shown.
    return "<script>const orvantaCases = " + cases.dump() + ";\nconst orvantaBeacon = " + (beacon ? "true" : "false") +
        ";\n" + R"JS(
window.orvantaOpen = (path, options) => {
  const started = performance.now();
  const match = /^\/arbeitsplatz\?v=(\d+)/.exec(path);
  const item = match && orvantaCases[match[1]];
  if (!item) return false;
  history.pushState({}, '', path);
  const main = document.querySelector('main');
  main.innerHTML = '<p><a href="/vorgaenge">← Vorgänge</a></p><h1></h1><p class="lead"></p><p class="summary"></p>';
  main.querySelector('h1').textContent = item.subject;
  main.querySelector('.lead').textContent = item.from || 'Ohne Absender';
  main.querySelector('.summary').textContent = item.summary;
  document.title = item.subject + ' · Orvanta';
  setTimeout(() => {
    orvantaPost({action: 'opened', ok: true});
    if (orvantaBeacon) fetch('/__routed?ms=' + Math.round(performance.now() - started));
  }, 120);
  return true;
};
</script>)JS";
}

// Builds a case page whose article starts hidden behind an opening indicator. After 300 ms, Opened
// and Refused both reveal the article and differ only in the ok value they post. With Never the
// timer does nothing, so the indicator stays and no message is sent.
std::string casePage(const Case& item, const PageContext& context, Reporting reporting)
{
    // The message goes through orvantaPost, which does nothing when the page runs without the
    // application's message handler, so the page also works in an ordinary browser.
    const char* report = reporting == Reporting::Opened ? "orvantaPost({action: 'opened', ok: true});"
        : reporting == Reporting::Refused               ? "orvantaPost({action: 'opened', ok: false});"
                                                        : "";
    // The case shows its own opening indicator while it gathers the case, then reports.
    const std::string body = "<p><a href=\"/vorgaenge\">← Vorgänge</a></p>"
                             "<div data-vd-opening><span data-vd-opening-t>Vorgang wird geöffnet \u2026</span></div>"
                             "<article hidden><h1>" +
        escapeHtml(item.subject) + "</h1><p class=\"lead\">" +
        escapeHtml(item.from.empty() ? "Ohne Absender" : item.from) + "</p><p>" + escapeHtml(item.summary) +
        "</p></article><script>addEventListener('DOMContentLoaded', () => setTimeout(() => {" +
        (reporting == Reporting::Never ? std::string()
                                       : std::string("document.querySelector('[data-vd-opening]').remove();"
                                                     "document.querySelector('article').hidden = false;")) +
        report + "}, 300));</script>";
    // A case has no navigation entry of its own, so the overview it belongs to is highlighted.
    return layout(item.subject, "/vorgaenge", body, context);
}

// Offers sign-in by name or through a provider. An empty error means a first visit and leaves the
// error line out; otherwise the text is escaped and shown above the form.
std::string signInPage(const PageContext& context, const std::string& error)
{
    std::string body = "<h1>Anmelden</h1><p class=\"lead\">Melden Sie sich mit Ihrem Namen an.</p>";
    if (!error.empty()) body += "<p class=\"error\">" + escapeHtml(error) + "</p>";
    // The hidden field repeats the token that layout puts into the meta tag, since a plain form
    // post sends fields and not meta tags.
    body += "<form class=\"signin\" method=\"post\" action=\"/anmelden\">"
            "<input type=\"hidden\" name=\"csrf\" value=\"" +
        escapeHtml(context.csrfToken) +
        "\">"
        "<input name=\"name\" placeholder=\"Name\" autocomplete=\"name\" required>"
        "<button class=\"button\" type=\"submit\">Anmelden</button></form>"
        "<p class=\"lead\">Oder mit einem Konto anmelden:</p><p>"
        "<a class=\"button\" href=\"/auth/google/start\">Mit Google anmelden</a> "
        "<a class=\"button\" href=\"/auth/microsoft/start?next=%2Finbox\">Mit Microsoft anmelden</a> "
        "<a class=\"button\" href=\"/auth/google/workspace\">Mit Google Workspace anmelden</a></p>";
    return layout("Anmelden", "", body, context);
}

// Sends the user on to a target, either by a link that fills the window or by a script. targetJson
// is inserted as script source, so it has to be a complete JavaScript string literal with its
// quotes, not a bare address.
std::string goOnPage(const std::string& targetJson, const PageContext& context, GoOn how)
{
    // A link waits for the user's click, so it covers the whole page.
    if (how != GoOn::Script) {
        // Both link kinds share the markup; only the texts and target="_blank" differ. The script
        // sets href because the target arrives as a script literal and not as attribute text, and
        // it stands after the link so that the element already exists.
        const bool newWindow = how == GoOn::NewWindowLink;
        return layout(newWindow ? "Anhang" : "Weiter", "",
                      std::string("<a id=\"go\"") + (newWindow ? " target=\"_blank\"" : "") +
                          " style=\"position:fixed;inset:0\">" + (newWindow ? "Anhang öffnen" : "Weiter") +
                          "</a><script>document.getElementById('go').href = " + targetJson + ";</script>",
                      context);
    }
    // This branch needs no click: the page leaves by itself 100 ms after the script has run.
    return layout("Weiter", "",
                  "<p>Weiter …</p><script>setTimeout(() => { location.href = " + targetJson + "; }, 100);</script>",
                  context);
}

namespace {

// A script that clicks the element named by the page's "click" query item once the page has
// loaded, as a user would; tests use it to follow one link of a page.
const char* clickScript =
    "<script>addEventListener('load', () => { const id = new URLSearchParams(location.search).get('click');"
    "const target = id && document.getElementById(id); if (target) target.click(); });</script>";

} // namespace

std::string filesPage(const std::string& serviceHost, const std::string& frameOrigin, const PageContext& context)
{
    // Joins its arguments without escaping, since the attributes are markup. A value that is not a
    // constant has to be escaped before it is passed in, as the help link does with the host.
    const auto item = [](const std::string& attributes, const std::string& label, const std::string& note) {
        return "<li><a " + attributes + ">" + label + "</a><span>" + note + "</span></li>";
    };
    std::string body = "<h1>Ablage</h1><p class=\"lead\">Belege, Dokumente und Verweise.</p><ul class=\"files\">";
    // The ids in this list are what the "click" query item names: "?click=rechnung" follows this
    // link after loading. Renaming an id makes such a request do nothing, without an error.
    body += item("id=\"rechnung\" href=\"/att/Rechnung.pdf\"", "Rechnung.pdf", "Anhang");
    body += item("id=\"angebot\" target=\"_blank\" href=\"/akten/2025/att/Angebot.pdf\"", "Angebot.pdf",
                 "Anhang, wird geöffnet");
    body += item("id=\"handbuch\" href=\"/dokumente/Handbuch.pdf\"", "Handbuch.pdf", "zum Lesen");
    body += item("id=\"archiv\" href=\"/dokumente/Archiv.zip\"", "Archiv.zip", "Archiv");
    // Two downloads of one report started together, as an impatient double click would.
    body += item("id=\"doppelt\" href=\"#\"", "Gutachten.pdf", "zweimal zugleich laden");
    body += item("id=\"preisliste\" target=\"_blank\" href=\"/downloadbereich/Preisliste.csv\"", "Preisliste.csv",
                 "aus dem Downloadbereich");
    body +=
        item("id=\"notiz\" download=\"Notiz.txt\" href=\"data:text/plain;charset=utf-8,Notiz%20aus%20der%20Ablage\"",
             "Notiz.txt", "als Datei sichern");
    // The "#" is only a placeholder; a script further down replaces it with the address of a blob
    // made in the browser.
    body += item("id=\"liste\" download=\"Liste.csv\" href=\"#\"", "Liste.csv", "im Browser erzeugt");
    body +=
        item("id=\"seite\" download=\"Vorzimmer.html\" href=\"/vorzimmer\"", "Vorzimmer.html", "diese Seite als Datei");
    // A link that saves a sign-in address rather than following it.
    body += item("id=\"anmeldung\" download=\"Anmeldung.txt\" href=\"/auth/google/start\"", "Anmeldung.txt",
                 "Anmeldeadresse als Datei");
    body += item("id=\"anmeldungneu\" target=\"_blank\" download=\"Anmeldung im neuen Fenster.txt\" "
                 "href=\"/auth/google/start\"",
                 "Anmeldung im neuen Fenster.txt", "Anmeldeadresse als Datei, aus einem neuen Fenster");
    body += "</ul><h2>Verweise</h2><ul class=\"files\">";
    body += item("id=\"mail\" href=\"mailto:kanzlei@orvanta.example\"", "kanzlei@orvanta.example", "E-Mail");
    body += item("id=\"telefon\" href=\"tel:+493012345678\"", "030 12345678", "Telefon");
    body += item("id=\"hilfe\" href=\"http://hilfe." + escapeHtml(serviceHost) + "/\"", "Hilfe", "eigene Adresse");
    body += item("id=\"datei\" href=\"file:///etc/hostname\"", "Lokale Datei", "nicht erlaubt");
    // The frame follows one of its own links when the page's "frameClick" query item names it.
    body += "</ul><h2>Vorschau</h2><iframe id=\"vorschau\" class=\"preview\"></iframe><script>"
            "const frameClick = new URLSearchParams(location.search).get('frameClick');"
            "document.getElementById('vorschau').src = " +
        nlohmann::json(frameOrigin + "/ablage/vorschau").dump() +
        " + (frameClick ? '?click=' + encodeURIComponent(frameClick) : '');</script>";
    // Has to come after the list, because it looks the link up at once. The doubled backslashes
    // leave "\n" for JavaScript to read, so the file gets real line breaks: a header line and one
    // row.
    body += "<script>const list = document.getElementById('liste');"
            "list.href = URL.createObjectURL(new Blob(['Name;Ort\\nAnna;Berlin\\n'], {type: 'text/csv'}));</script>";
    // Each download runs in a frame of its own: two links followed in one window would replace
    // each other before either became a download.
    body += "<script>document.getElementById('doppelt').addEventListener('click', (event) => {"
            "event.preventDefault(); for (let i = 0; i < 2; ++i) { const frame = document.createElement('iframe');"
            "frame.hidden = true; frame.src = '/dokumente/Gutachten.pdf'; document.body.append(frame); } });</script>";
    // Clicks on the load event, by which time the inline scripts above have run. A click on
    // "liste" therefore meets the blob address, and one on "doppelt" meets its handler.
    body += clickScript;
    return layout("Ablage", "/ablage", body, context);
}

// A small document without the common layout. It carries the same click script, so a "click" item
// in its own address follows one of its two links. The download link is relative and therefore
// stays on the origin the frame was loaded from.
std::string filesPreviewFrame()
{
    return "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><style>body { font: 14px system-ui, "
           "sans-serif;"
           " margin: 12px; }</style></head><body><p>Vorschau eines Partners</p>"
           "<p><a id=\"mail\" href=\"mailto:partner@orvanta.example\">partner@orvanta.example</a> · "
           "<a id=\"sichern\" download=\"Vorschau.html\" href=\"/ablage/vorschau\">Vorschau sichern</a></p>" +
        std::string(clickScript) + "</body></html>";
}

// Reports key presses, window widths and clicks from the page's side. A modifier pressed alone is
// skipped; otherwise the names are joined in a fixed order, so Ctrl+Shift+K arrives as
// "ctrl+shift+k" whichever modifier went down first. The width is compared every 100 ms and sent
// only when it changed, the first time because it starts at 0. A click selects the sample
// sentence, ready to be copied.
std::string keysPage(const PageContext& context)
{
    return layout("Tasten", "",
                  "<h1>Tasten</h1><p id=\"sample\">Orvanta kopiert diesen Satz.</p>"
                  R"JS(<script>
addEventListener('keydown', (event) => {
  if (['Control', 'Alt', 'Shift', 'Meta'].includes(event.key)) return;
  const parts = [];
  if (event.ctrlKey) parts.push('ctrl');
  if (event.altKey) parts.push('alt');
  if (event.shiftKey) parts.push('shift');
  if (event.metaKey) parts.push('super');
  parts.push(event.key.toLowerCase());
  fetch('/__key?' + new URLSearchParams({combo: parts.join('+')}));
}, true);
let width = 0;
setInterval(() => {
  if (innerWidth === width) return;
  width = innerWidth;
  fetch('/__width?px=' + width);
}, 100);
addEventListener('click', () => getSelection().selectAllChildren(document.getElementById('sample')));
</script>)JS",
                  context);
}

// Enters the word as an edit in a text field instead of presetting it. The field has to be focused
// first, because insertText acts where the cursor is. The space after the word ends it, and only
// then is "/__loaded" fetched, so that report means the text is in place. It is sent with or
// without a beacon setting, and its loadEnd is a fixed 0.
std::string spellingPage(const std::string& word)
{
    // Nothing else on the page is drawn in colour, so that a marked word is all the red there is.
    return "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Rechtschreibung</title>"
           "<style>body{margin:0;background:#fff}textarea{position:fixed;left:20px;top:20px;width:600px;"
           "height:120px;font:32px sans-serif;color:#000;background:#fff;border:1px solid #000;outline:none}"
           "</style></head><body><textarea id=\"field\"></textarea><script>"
           "addEventListener('load', () => {"
           "const field = document.getElementById('field');"
           "field.focus();"
           "document.execCommand('insertText', false, " +
        nlohmann::json(word).dump() +
        " + ' ');"
        "fetch('/__loaded?path=' + encodeURIComponent('/test/spelling') + '&loadEnd=0');"
        "});</script></body></html>";
}

// Posts a form to the target 100 ms after the script runs, without a click. Calling submit()
// directly fires no submit event, so a handler for that event would not see this post.
std::string postingPage(const std::string& target, const PageContext& context)
{
    return layout("Senden", "",
                  "<form id=\"send\" method=\"post\" action=\"" + escapeHtml(target) +
                      "\"><input name=\"betrag\" value=\"120\"></form><script>setTimeout(() => "
                      "document.getElementById('send').submit(), 100);</script>",
                  context);
}

// Asks to close its own window after 100 ms. Browsers generally allow this only for windows that a
// script opened, so the page can also stay where it is.
std::string closingPage(const PageContext& context)
{
    // With the beacon on, the page notes that it has asked, so that a test knows from when on a
    // window that stays has stayed.
    const std::string noted = context.beacon ? "fetch('/__closing');" : "";
    // The report stands behind the close call in the same callback, so it never arrives before the
    // page has asked.
    return layout("Schließen", "",
                  "<p>Diese Seite schließt ihr Fenster.</p><script>setTimeout(() => { window.close();" + noted +
                      " }, 100);</script>",
                  context);
}

// Collects the ways a page can lead to another origin: plain, prevented and stopped links, a new
// window, scripts and forms. The "via" value in each address tells the receiving side which way
// was taken.
std::string leavingPage(const std::string& frameOrigin, const PageContext& context)
{
    // This form is for attributes only. The scripts below start from the raw frameOrigin and write
    // it as JSON instead, because entities are not decoded inside a script element.
    const std::string away = escapeHtml(frameOrigin) + "/test/confirm";
    // The script button needs both steps: JSON makes the address a string literal, then escaping
    // turns its quotes into entities so they do not end the onclick attribute. The search form
    // sends by GET, which replaces the query of its action, so "?via=old" is dropped and
    // "?q=Angebot" arrives.
    const std::string body =
        "<h1>Weiter</h1><iframe id=\"rahmen\" name=\"rahmen\" class=\"preview\" style=\"height:220px\"></iframe>"
        "<ul class=\"files\">"
        "<li><a id=\"link\" href=\"" +
        away +
        "?via=link\">Link</a></li>"
        // Kept from being followed, and shown in the frame instead.
        "<li><a id=\"prevented\" href=\"" +
        away +
        "?via=prevented\" onclick=\"event.preventDefault();"
        "document.getElementById('rahmen').src = this.href;\">Vorschau</a></li>"
        // Followed, although the page lets the click go no further.
        "<li><a id=\"stopped\" href=\"" +
        away +
        "?via=stopped\" onclick=\"event.stopPropagation();\">Karte</a></li>"
        "<li><a id=\"blank\" target=\"_blank\" href=\"" +
        away +
        "?via=blank\">Neues Fenster</a></li>"
        "<li><button id=\"script\" onclick=\"location.href = " +
        escapeHtml(nlohmann::json(frameOrigin + "/test/confirm?via=script").dump()) +
        ";\">Skript</button></li>"
        "<li><button id=\"submit-call\" onclick=\"document.getElementById('post').submit();\">"
        "Skript sendet</button></li>"
        "</ul><form id=\"post\" method=\"post\" action=\"" +
        escapeHtml(frameOrigin) +
        "/test/received\">"
        "<input name=\"betrag\" value=\"120\"><button id=\"post-send\">Senden</button></form>"
        "<form id=\"search\" action=\"" +
        away +
        "?via=old\"><input name=\"q\" value=\"Angebot\">"
        "<button id=\"search-send\">Suchen</button></form>"
        "<script>"
        "const frameClick = new URLSearchParams(location.search).get('frameClick');"
        "document.getElementById('rahmen').src = " +
        nlohmann::json(frameOrigin + "/test/leave-frame").dump() +
        " + (frameClick ? '?click=' + encodeURIComponent(frameClick) : '');</script>" + clickScript;
    // The empty path leaves the navigation without a highlighted link, as this page belongs to no
    // section.
    return layout("Weiter", "", body, context);
}

// The frame's counterpart to the leaving page: links to itself, the top window and the parent, and
// a form sent in two ways. When the frame sits directly in the top window, "_top" and "_parent"
// lead to the same place.
std::string leavingFrame()
{
    // Laid out at fixed places, so that a test can click each in turn.
    const auto place = [](int row) {
        // Rows start 40 px apart and are 30 px high, so they never overlap: row 0 starts at 8 px,
        // row 3 at 128 px. Changing these numbers moves the points a test has to click.
        return " style=\"position:absolute;left:8px;top:" + std::to_string(8 + row * 40) +
            "px;width:200px;height:30px;display:block\"";
    };
    // The first button's formaction replaces the form's address, so a real click arrives with
    // "button=1". The second has type "button" and calls submit(), which ignores formaction, so
    // its post arrives without it.
    return "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><style>body { font: 14px system-ui, "
           "sans-serif; margin: 0; }</style></head><body>"
           "<a id=\"inner\" href=\"/test/confirm?via=inner\"" +
        place(0) +
        ">Im Rahmen</a>"
        "<a id=\"top\" target=\"_top\" href=\"/test/confirm?via=top\"" +
        place(1) +
        ">Ganzes Fenster</a>"
        "<a id=\"parent\" target=\"_parent\" href=\"/test/confirm?via=parent\"" +
        place(2) +
        ">Übergeordnet</a>"
        "<form id=\"answer\" method=\"post\" action=\"/test/received\">"
        "<input type=\"hidden\" name=\"antwort\" value=\"ja\">"
        "<button id=\"answer-send\" formaction=\"/test/received?button=1\"" +
        place(3) +
        ">Antworten</button>"
        "<button id=\"answer-call\" type=\"button\" onclick=\"this.form.submit();\"" +
        place(4) + ">Skript antwortet</button></form>" + std::string(clickScript) + "</body></html>";
}

std::string confirmedPage(const PageContext& context)
{
    return layout("Bestätigt", "", "<h1>Bestätigt</h1><p class=\"lead\">Dieser Link ist jetzt verbraucht.</p>",
                  context);
}

// Stands in for a provider's consent page, so it uses the styles but not the application's header
// or scripts. The flow value makes a round trip through the hidden field, which lets the approving
// request be matched to the sign-in that began it.
std::string identityProviderPage(const std::string& flow)
{
    return "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Anmeldung</title><style>" +
        std::string(styles) +
        "</style></head><body><main><h1>Bei Orvanta anmelden</h1><p class=\"lead\">Beispiel-Identitätsanbieter"
        "</p><form class=\"signin\" method=\"post\" action=\"/idp/approve\"><input type=\"hidden\" name=\"flow\" "
        "value=\"" +
        escapeHtml(flow) +
        "\"><input name=\"name\" value=\"Anna Schreiber\">"
        "<button class=\"button\" type=\"submit\">Zulassen</button></form></main></body></html>";
}

// Supplies only the page's text; a 404 status, where one is wanted, has to be set on the response
// by the caller.
std::string notFoundPage(const PageContext& context)
{
    return layout("Nicht gefunden", "", "<h1>Nicht gefunden</h1><p class=\"lead\">Diese Seite gibt es nicht.</p>",
                  context);
}

// Shows which documents reach the application's message handler: the page itself, a frame of the
// same origin and a frame from frameOrigin. It posts directly and not through orvantaPost, so a
// missing handler raises a script error instead of passing in silence; the frames are still loaded
// after that.
std::string bridgeProbePage(const std::string& frameOrigin, const PageContext& context)
{
    const std::string body = "<h1>Nachrichten</h1><script>window.webkit.messageHandlers.orvanta.postMessage("
                             "{action: 'probe', from: 'main'});</script>"
                             "<iframe id=\"same\" src=\"/test/bridge-frame\"></iframe>"
                             "<iframe id=\"other\" src=\"" +
        escapeHtml(frameOrigin) + "/test/bridge-frame\"></iframe>";
    return layout("Nachrichten", "", body, context);
}

// Posts once through its own window and once through the parent's. Access to a parent of another
// origin throws, and the catch turns that into a missing "via-parent" message. frameHost names the
// frame that got through. The first post is outside the try, so if it fails the second is not
// attempted.
std::string bridgeProbeFrame()
{
    // The frame also tries to post through its parent's window, which only a frame of the same
    // origin may reach.
    return "<!doctype html><html><body><script>"
           "window.webkit.messageHandlers.orvanta.postMessage({action: 'probe', from: 'frame'});"
           "try { parent.window.webkit.messageHandlers.orvanta.postMessage("
           "{action: 'probe', from: 'via-parent', frameHost: location.hostname}); } catch (e) {}"
           "</script></body></html>";
}

// Escapes text for element content and for attributes in either kind of quotes. It works on single
// bytes, which leaves UTF-8 intact because the bytes of multi-byte characters never equal these
// five. Text has to pass through exactly once: "a&b" becomes "a&amp;b", and a second pass would
// make that "a&amp;amp;b".
std::string escapeHtml(const std::string& text)
{
    std::string out;
    // Reserves the least the result can need; the string still grows when characters are replaced
    // by longer entities.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace workspace
