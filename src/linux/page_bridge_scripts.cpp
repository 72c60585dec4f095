#include "linux/page_bridge_scripts.h"

#include <nlohmann/json.hpp>

namespace orvanta::gtk::PageBridge {
namespace {

constexpr std::string_view eventName = "orvanta-bridge:post";

std::string quoted(std::string_view text)
{
    return nlohmann::json(std::string(text)).dump();
}

} // namespace

// The body travels as its JSON text, measured here in the page's own process: a body longer than
// the limit goes no further than its length, so the application never takes in more than that.
std::string relayScript(std::string_view channel, std::size_t limit)
{
    return "(() => {\n"
           "  const handler = window.webkit.messageHandlers[" +
        quoted(channel) +
        "];\n"
        "  const limit = " +
        std::to_string(limit) +
        ";\n"
        "  const stringify = JSON.stringify;\n"
        "  document.addEventListener(" +
        quoted(eventName) +
        ", (event) => {\n"
        "    let text;\n"
        "    try { text = stringify(event.detail); } catch (e) { text = undefined; }\n"
        "    const size = typeof text === 'string' ? text.length : 0;\n"
        "    const envelope = {host: location.hostname, size};\n"
        "    if (typeof text === 'string' && (limit === 0 || size <= limit)) envelope.body = text;\n"
        "    handler.postMessage(envelope);\n"
        "  }, true);\n"
        "})();\n";
}

std::string shimScript(std::string_view channel)
{
    return "(() => {\n"
           "  const post = (body) => {\n"
           "    document.dispatchEvent(new CustomEvent(" +
        quoted(eventName) +
        ", {detail: body}));\n"
        "  };\n"
        "  const webkit = window.webkit || {};\n"
        "  const handlers = webkit.messageHandlers || {};\n"
        "  Object.defineProperty(handlers, " +
        quoted(channel) +
        ", {value: Object.freeze({postMessage: post}), enumerable: true});\n"
        "  if (!webkit.messageHandlers) Object.defineProperty(webkit, 'messageHandlers', {value: handlers});\n"
        "  if (!window.webkit) Object.defineProperty(window, 'webkit', {value: webkit, configurable: true});\n"
        "})();\n";
}

// Announcing costs nothing but a message, so every link and form is announced; the window decides.
// The page's elements and document are read through the prototypes of this world, and the
// window's listeners are taken before the page has any element: a page can neither replace them
// nor shadow them with an element named like them, such as a form field called "getAttribute".
std::string navigationHintScript()
{
    return "(() => {\n"
           "  const handler = window.webkit.messageHandlers[" +
        quoted(navigationHandler) +
        "];\n"
        "  const attribute = (element, name) => Element.prototype.getAttribute.call(element, name);\n"
        "  const has = (element, name) => Element.prototype.hasAttribute.call(element, name);\n"
        "  const documentUrl = Object.getOwnPropertyDescriptor(Document.prototype, 'URL').get.bind(document);\n"
        "  const baseUrl = Object.getOwnPropertyDescriptor(Node.prototype, 'baseURI').get.bind(document);\n"
        "  const find = Document.prototype.querySelector.bind(document);\n"
        "  const listen = addEventListener.bind(window);\n"
        "  const stopListening = removeEventListener.bind(window);\n"
        "  const isMain = window.top === window;\n"
        "  // The frame a target name navigates, as the engine chooses it; null for a new window or\n"
        "  // a frame known only by its name, which this frame cannot tell.\n"
        "  const frameFor = (targetName) => {\n"
        "    let name = targetName;\n"
        "    if (name === null) {\n"
        "      const base = find('base[target]');\n"
        "      name = base ? attribute(base, 'target') : '';\n"
        "    }\n"
        "    switch (name.trim().toLowerCase()) {\n"
        "    case '': case '_self': return isMain ? 'main' : 'sub';\n"
        "    case '_top': return 'main';\n"
        "    case '_parent': return isMain || window.parent === window.top ? 'main' : 'sub';\n"
        "    default: return null;\n"
        "    }\n"
        "  };\n"
        "  // A download link is announced whatever its target: a new window's request is asked\n"
        "  // about too, and the engine does not say that the link asked for a download.\n"
        "  const worthAnnouncing = (hint) => hint.frame !== null || hint.download === true;\n"
        "  const announce = (hint) => { if (worthAnnouncing(hint)) handler.postMessage(hint); };\n"
        "\n"
        "  // A link is announced before the page's own listeners run, so that it is known even when\n"
        "  // they stop the click from travelling further; if they prevent the default action, it is\n"
        "  // withdrawn once the click has passed them all, before the link would be followed.\n"
        "  let pending = null;\n"
        "  const settle = (event) => {\n"
        "    stopListening('click', settle);\n"
        "    const announced = pending;\n"
        "    pending = null;\n"
        "    if (announced && announced.event === event && event.defaultPrevented) {\n"
        "      handler.postMessage(Object.assign({}, announced.hint, {withdrawn: true}));\n"
        "    }\n"
        "  };\n"
        "  listen('click', (event) => {\n"
        "    if (event.defaultPrevented) return;\n"
        "    const link = event.composedPath().find((node) =>\n"
        "      (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) && has(node, 'href'));\n"
        "    if (!link) return;\n"
        "    const hint = {frame: frameFor(has(link, 'target') ? attribute(link, 'target') : null),\n"
        "                  url: link.href, method: 'GET'};\n"
        "    if (has(link, 'download')) hint.download = true;\n"
        "    announce(hint);\n"
        "    stopListening('click', settle);\n"
        "    pending = worthAnnouncing(hint) ? {event, hint} : null;\n"
        "    // Added while the click is under way, it runs after every listener already there.\n"
        "    if (pending) listen('click', settle);\n"
        "  }, true);\n"
        "\n"
        "  // A form is announced when its fields are gathered, which happens only for a submission\n"
        "  // that goes ahead, also one started by the form's submit(); a button may name its own\n"
        "  // address, method and target.\n"
        "  let submitted = null;\n"
        "  listen('submit', (event) => { submitted = event; }, true);\n"
        "  listen('formdata', (event) => {\n"
        "    const form = event.target;\n"
        "    if (!(form instanceof HTMLFormElement)) return;\n"
        "    // The button counts only for the submission its submit event started: that event is\n"
        "    // over and went ahead. A submit() called while it was under way sends without it.\n"
        "    const started = submitted && submitted.target === form && submitted.eventPhase === Event.NONE &&\n"
        "      !submitted.defaultPrevented ? submitted : null;\n"
        "    submitted = null;\n"
        "    const button = started && started.submitter;\n"
        "    const own = (name, buttonName) =>\n"
        "      button && has(button, buttonName) ? attribute(button, buttonName) :\n"
        "      has(form, name) ? attribute(form, name) : null;\n"
        "    const method = (own('method', 'formmethod') || 'get').trim().toLowerCase();\n"
        "    if (method === 'dialog') return;\n"
        "    const action = own('action', 'formaction') || '';\n"
        "    let url;\n"
        "    try { url = new URL(action === '' ? documentUrl() : action, baseUrl()); } catch (e) { return; }\n"
        "    const get = method !== 'post';\n"
        "    if (get) url.search = '';\n"
        "    announce({frame: frameFor(own('target', 'formtarget')), url: url.href, method: get ? 'GET' : 'POST',\n"
        "              anyQuery: get});\n"
        "  }, true);\n"
        "})();\n";
}

} // namespace orvanta::gtk::PageBridge
