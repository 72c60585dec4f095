#include "pages.h"

#include <map>

namespace workspace {
namespace {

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
)CSS";

struct Section {
    const char* path;
    const char* title;
    const char* lead;
};

const Section sections[] = {
    {"/vorzimmer", "Vorzimmer", "Was auf Ihre Entscheidung oder Antwort wartet."},
    {"/inbox", "Posteingang", "Neue Nachrichten, nach Eingang sortiert."},
    {"/termine", "Termine", "Ihre nächsten Termine und Fristen."},
    {"/kontakte", "Kontakte", "Personen und Firmen, mit denen Sie arbeiten."},
    {"/netzwerk", "Netzwerk", "Kanzlei, Steuerberatung und Dienstleister."},
    {"/rechnungen", "Rechnungen", "Offene und bezahlte Rechnungen."},
    {"/vorgaenge", "Vorgänge", "Alle laufenden Vorgänge."},
    {"/prefs", "Einstellungen", "Konto, Benachrichtigungen und Verbindungen."},
};

std::string layout(const std::string& title, const std::string& activePath, const std::string& body,
                   const PageContext& context)
{
    std::string nav;
    for (const auto& section : sections) {
        if (std::string(section.path) == "/prefs") continue;
        nav += "<a href=\"" + std::string(section.path) + "\"" +
               (activePath == section.path ? " class=\"active\"" : "") + ">" + section.title + "</a>";
    }
    const std::string user = context.signedIn ? escapeHtml(context.userName) + " · <a href=\"/abmelden\">Abmelden</a>"
                                              : "<a class=\"button\" href=\"/anmelden\">Anmelden</a>";
    const std::string beacon =
        context.beacon ? "<script>addEventListener('load', () => { fetch('/__loaded?path=' + "
                         "encodeURIComponent(location.pathname + location.search)); });</script>"
                       : "";
    return "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta name=\"csrf-token\" content=\"" + escapeHtml(context.csrfToken) + "\">"
           "<title>" + escapeHtml(title) + " · Orvanta</title><style>" + styles + "</style>" + beacon +
           "</head><body><header><span class=\"brand\">Orvanta</span><nav>" + nav + "</nav><span class=\"user\">" +
           user + "</span></header><main>" + body + "</main></body></html>";
}

std::string caseCard(const Case& item)
{
    const bool decide = item.lane == "decide";
    return "<a class=\"case\" href=\"/arbeitsplatz?v=" + std::to_string(item.id) + "\"><span class=\"lane" +
           (decide ? " decide" : "") + "\">" + (decide ? "Entscheidung" : "Antwort") + "</span><strong>" +
           escapeHtml(item.subject) + "</strong><div class=\"meta\">" + escapeHtml(item.from) + " · " +
           escapeHtml(item.summary) + "</div></a>";
}

} // namespace

const std::vector<Case>& sampleCases()
{
    static const std::vector<Case> cases = {
        {1042, "decide", "Müller Bau GmbH", "Angebot Dachsanierung", "Angebot über 18.400 € zur Freigabe"},
        {1041, "reply", "Steuerkanzlei Brandt", "Rückfrage Umsatzsteuer Q3", "Zwei Belege fehlen noch"},
        {1039, "decide", "Stadtwerke", "Abschlag ab Januar", "Neuer Abschlag 212 € statt 188 €"},
        {1037, "reply", "Anna Schreiber", "Termin Jahresgespräch", "Vorschlag: 14. Januar, 10 Uhr"},
        {1033, "decide", "Hausverwaltung Ost", "Nebenkostenabrechnung 2025", "Nachzahlung 146,20 €"},
        {1030, "reply", "", "Kündigung Zeitschriftenabo", "Bestätigung steht aus"},
    };
    return cases;
}

const Case* findCase(std::int64_t id)
{
    for (const auto& item : sampleCases()) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

std::string sectionPage(const std::string& path, const std::string& query, const PageContext& context)
{
    const Section* section = nullptr;
    for (const auto& candidate : sections) {
        if (path == candidate.path) section = &candidate;
    }
    if (section == nullptr) return notFoundPage(context);

    std::string body = "<h1>" + std::string(section->title) + "</h1><p class=\"lead\">" + section->lead + "</p>";
    if (!context.signedIn && path != "/vorzimmer") {
        body += "<p>Bitte melden Sie sich an, um diesen Bereich zu sehen.</p>";
    } else if (path == "/vorzimmer" || path == "/vorgaenge") {
        if (path == "/vorzimmer" && !context.signedIn) {
            body += "<p>Willkommen im Vorzimmer. Melden Sie sich an, um Ihre Vorgänge zu sehen.</p>";
        } else {
            for (const auto& item : sampleCases()) body += caseCard(item);
        }
        if (query.find("omni=1") != std::string::npos) {
            body += "<div id=\"omni\" class=\"case\"><strong>Anweisung geben …</strong></div>";
        }
    } else {
        body += "<p>Hier ist gerade nichts zu tun.</p>";
    }
    return layout(section->title, section->path, body, context);
}

std::string casePage(const Case& item, const PageContext& context)
{
    const std::string body = "<p><a href=\"/vorgaenge\">← Vorgänge</a></p><h1>" + escapeHtml(item.subject) +
                             "</h1><p class=\"lead\">" + escapeHtml(item.from.empty() ? "Ohne Absender" : item.from) +
                             "</p><p>" + escapeHtml(item.summary) + "</p>";
    return layout(item.subject, "/vorgaenge", body, context);
}

std::string signInPage(const PageContext& context, const std::string& error)
{
    std::string body = "<h1>Anmelden</h1><p class=\"lead\">Melden Sie sich mit Ihrem Namen an.</p>";
    if (!error.empty()) body += "<p class=\"error\">" + escapeHtml(error) + "</p>";
    body += "<form class=\"signin\" method=\"post\" action=\"/anmelden\">"
            "<input type=\"hidden\" name=\"csrf\" value=\"" + escapeHtml(context.csrfToken) + "\">"
            "<input name=\"name\" placeholder=\"Name\" autocomplete=\"name\" required>"
            "<button class=\"button\" type=\"submit\">Anmelden</button></form>";
    return layout("Anmelden", "", body, context);
}

std::string notFoundPage(const PageContext& context)
{
    return layout("Nicht gefunden", "", "<h1>Nicht gefunden</h1><p class=\"lead\">Diese Seite gibt es nicht.</p>",
                  context);
}

std::string bridgeProbePage(const std::string& frameOrigin, const PageContext& context)
{
    const std::string body =
        "<h1>Nachrichten</h1><script>window.webkit.messageHandlers.orvanta.postMessage("
        "{action: 'probe', from: 'main'});</script>"
        "<iframe id=\"same\" src=\"/test/bridge-frame\"></iframe>"
        "<iframe id=\"other\" src=\"" + escapeHtml(frameOrigin) + "/test/bridge-frame\"></iframe>";
    return layout("Nachrichten", "", body, context);
}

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

std::string escapeHtml(const std::string& text)
{
    std::string out;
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
