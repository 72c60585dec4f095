#include "page_requests.h"

#include "pages.h"

#include <nlohmann/json.hpp>

#include <string>

namespace workspace {
namespace {

// A text as a JSON string that can stand inside a script element.
std::string scriptString(const std::string& text)
{
    // A literal "</script" would end the script element even inside a string, so each "</" becomes
    // "<\/", which JavaScript reads as the same text. For example, a</b becomes "a<\/b". The
    // search can go on from the same position because the replaced text no longer matches there.
    std::string json = nlohmann::json(text).dump();
    for (size_t at = json.find("</"); at != std::string::npos; at = json.find("</", at)) json.replace(at, 2, "<\\/");
    return json;
}

// A page that covers the whole window with one element, so that a click anywhere reaches it, and
// reports through `report(kind, value)`.
std::string page(const std::string& title, const std::string& body, const std::string& script, bool beacon)
{
    // The zero timeout moves the beacon behind the load event's own handlers, so the note is sent
    // after loading has finished.
    const std::string loaded = beacon ? "addEventListener('load', () => setTimeout(() => fetch('/__loaded?path=' + "
                                        "encodeURIComponent(location.pathname + location.search)), 0));"
                                      : "";
    // Only the title is escaped here; body and script go in as they are, so callers must encode
    // what they insert. report() is defined in the head because the script at the end of the body
    // may call it at once.
    return "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
        " · Orvanta</title><style>html, body { margin: 0; height: 100%; font: 16px system-ui, sans-serif; } "
        "#ziel { position: fixed; inset: 0; display: flex; align-items: center; justify-content: center; "
        "background: #f4f1ea; border: 0; font: inherit; cursor: pointer; }</style><script>" +
        loaded +
        "function report(kind, value) { fetch('/__answer?kind=' + encodeURIComponent(kind) + '&value=' + "
        "encodeURIComponent(JSON.stringify(value))); }</script></head><body>" +
        body + "<script>" + script + "</script></body></html>";
}

std::string dialogPage(const httplib::Request& request, bool beacon)
{
    const std::string kind = request.get_param_value("kind");
    // "repeat" makes the page's text that many copies of the text given, made in the page.
    const std::string repeat = request.get_param_value("repeat");
    const bool repeated = !repeat.empty() && repeat.find_first_not_of("0123456789") == std::string::npos;
    const std::string text =
        scriptString(request.get_param_value("text")) + (repeated ? ".repeat(" + repeat + ")" : "");
    std::string call;
    if (request.get_param_value("loop") == "1") {
        // A page that never lets go: alert after alert, each as soon as the one before ended.
        call = "for (let i = 1; ; ++i) alert(" + text + " + ' ' + i);";
    } else if (kind == "alert") {
        call = "alert(" + text + "); report('alert', 'closed');";
    } else if (kind == "confirm") {
        call = "report('confirm', confirm(" + text + "));";
    } else {
        // A prompt without a default text is asked without one, not with an empty one.
        const std::string suggested =
            request.has_param("default") ? ", " + scriptString(request.get_param_value("default")) : "";
        call = "report('prompt', prompt(" + text + suggested + "));";
    }
    return page("Dialog", "<button id=\"ziel\">Fragen</button>",
                "document.getElementById('ziel').addEventListener('click', () => { " + call + " });", beacon);
}

// A click whose handler opens `count` windows of `to`, numbered.
std::string popupsPage(const std::string& to, int count, bool beacon)
{
    return page("Fenster", "<button id=\"ziel\">Fenster öffnen</button>",
                "document.getElementById('ziel').addEventListener('click', () => { for (let i = 0; i < " +
                    std::to_string(count) + "; ++i) window.open(" + scriptString(to) +
                    " + i, '_blank'); report('popups', 'opened'); });",
                beacon);
}

// Values of `want` other than "audio" and "video" ask for both devices. On success the tracks are
// stopped immediately, which releases the device before the result is reported. The kind carries
// the window's name, so a frame named "fremd" reports "media-fremd" and a plain window "media".
// `kind` has to be declared before ask() runs, which is why the call comes last.
std::string mediaPage(const std::string& want, bool atOnce, bool beacon)
{
    const std::string constraints = want == "audio" ? "{audio: true}"
        : want == "video"                           ? "{video: true}"
                                                    : "{audio: true, video: true}";
    // Inside a frame the page asks at once, reporting which frame it is.
    const std::string ask = "const ask = () => navigator.mediaDevices.getUserMedia(" + constraints +
        ").then((stream) => { stream.getTracks().forEach((track) => track.stop());"
        "report(kind, 'granted'); }, (error) => report(kind, error.name));"
        "const kind = 'media' + (window.name ? '-' + window.name : '');";
    return page("Aufnahme", "<button id=\"ziel\">Aufnehmen</button>",
                ask + (atOnce ? "ask();" : "document.getElementById('ziel').addEventListener('click', ask);"), beacon);
}

// A page with two frames of `frameOrigin` that ask for the microphone at once: one the page
// delegated the microphone to ("erlaubt"), one it did not ("fremd").
std::string mediaFramesPage(const std::string& frameOrigin, bool beacon)
{
    // The ampersand is written as an entity because the address stands in an HTML attribute; the
    // browser requests "want=audio&at=once".
    const std::string source = escapeHtml(frameOrigin) + "/test/media?want=audio&amp;at=once";
    const std::string frames = "<iframe name=\"fremd\" src=\"" + source + "\"></iframe>" +
        "<iframe name=\"erlaubt\" allow=\"microphone\" src=\"" + source + "\"></iframe>";
    return page("Rahmen", frames, "", beacon);
}

// The files are read one after another and reported in a single call after the last one, so a
// selection of two files gives one note with two entries. The input sits inside the label, so a
// click anywhere on the label opens the file chooser.
std::string uploadPage(bool multiple, bool beacon)
{
    return page("Hochladen",
                "<label id=\"ziel\">Datei wählen <input id=\"datei\" type=\"file\"" +
                    std::string(multiple ? " multiple" : "") + "></label>",
                "document.getElementById('datei').addEventListener('change', async (event) => {"
                "const files = [];"
                "for (const file of event.target.files) files.push(file.name + ':' + await file.text());"
                "report('upload', files); });",
                beacon);
}

// The question is registered inside the click handler, so leaving before a click asks nothing.
// Both preventDefault() and returnValue are used, as they are two ways for a page to request the
// question. The "armed" note tells a test that the handler is in place.
std::string unloadPage(bool beacon)
{
    // The engine asks before leaving only a page the user has touched: the click arms it.
    return page("Entwurf", "<button id=\"ziel\">Entwurf bearbeiten</button>",
                "document.getElementById('ziel').addEventListener('click', () => {"
                "addEventListener('beforeunload', (event) => { event.preventDefault(); event.returnValue = "
                "'Entwurf verwerfen?'; return 'Entwurf verwerfen?'; });"
                "report('unload', 'armed'); });",
                beacon);
}

} // namespace

void addPageRequestRoutes(httplib::Server& server, RequestLog& log, bool beacon)
{
    const auto html = [](httplib::Response& response, const std::string& body) {
        response.set_header("Cache-Control", "no-store");
        response.set_content(body, "text/html; charset=utf-8");
    };
    server.Get("/test/dialog", [html, beacon](const httplib::Request& request, httplib::Response& response) {
        html(response, dialogPage(request, beacon));
    });
    server.Get("/test/popups", [html, beacon](const httplib::Request& request, httplib::Response& response) {
        const std::string count = request.get_param_value("count");
        const bool number =
            !count.empty() && count.size() < 4 && count.find_first_not_of("0123456789") == std::string::npos;
        html(response, popupsPage(request.get_param_value("to"), number ? std::stoi(count) : 1, beacon));
    });
    server.Get("/test/media", [html, beacon](const httplib::Request& request, httplib::Response& response) {
        html(response, mediaPage(request.get_param_value("want"), request.get_param_value("at") == "once", beacon));
    });
    server.Get("/test/media-frames", [html, beacon](const httplib::Request& request, httplib::Response& response) {
        // The stand-in under its other name is another host to the page.
        const std::string host = request.get_header_value("Host");
        const std::string port = host.substr(host.rfind(':') + 1);
        const std::string other =
            host.rfind("127.0.0.1", 0) == 0 ? "http://localhost:" + port : "http://127.0.0.1:" + port;
        html(response, mediaFramesPage(other, beacon));
    });
    server.Get("/test/upload", [html, beacon](const httplib::Request& request, httplib::Response& response) {
        html(response, uploadPage(request.get_param_value("multiple") == "1", beacon));
    });
    server.Get("/test/unload", [html, beacon](const httplib::Request&, httplib::Response& response) {
        html(response, unloadPage(beacon));
    });
    server.Get("/__answer", [&log](const httplib::Request& request, httplib::Response& response) {
        log.note("answer", request.get_param_value("kind") + "=" + request.get_param_value("value"));
        response.status = 204;
    });
}

} // namespace workspace
