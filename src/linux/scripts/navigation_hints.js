// Runs in the application's world in every frame, with $handler$ filled in: announces each link
// followed and each form sent, with the frame that will navigate, and withdraws a link the page
// kept from being followed. Announcing costs nothing but a message, so every link and form is
// announced; the window decides.
// The page's elements and document are read through the prototypes of this world, and the
// window's listeners are taken before the page has any element: a page can neither replace them
// nor shadow them with an element named like them, such as a form field called "getAttribute".
(() => {
  const handler = window.webkit.messageHandlers[$handler$];
  const attribute = (element, name) => Element.prototype.getAttribute.call(element, name);
  const has = (element, name) => Element.prototype.hasAttribute.call(element, name);
  const documentUrl = Object.getOwnPropertyDescriptor(Document.prototype, 'URL').get.bind(document);
  const baseUrl = Object.getOwnPropertyDescriptor(Node.prototype, 'baseURI').get.bind(document);
  const find = Document.prototype.querySelector.bind(document);
  const listen = addEventListener.bind(window);
  const stopListening = removeEventListener.bind(window);
  const isMain = window.top === window;
  // The frame a target name navigates, as the engine chooses it; null for a new window or
  // a frame known only by its name, which this frame cannot tell.
  const frameFor = (targetName) => {
    let name = targetName;
    if (name === null) {
      const base = find('base[target]');
      name = base ? attribute(base, 'target') : '';
    }
    switch (name.trim().toLowerCase()) {
      case '':
      case '_self':
        return isMain ? 'main' : 'sub';
      case '_top':
        return 'main';
      case '_parent':
        return isMain || window.parent === window.top ? 'main' : 'sub';
      default:
        return null;
    }
  };
  // A download link is announced whatever its target: a new window's request is asked
  // about too, and the engine does not say that the link asked for a download.
  const worthAnnouncing = (hint) => hint.frame !== null || hint.download === true;
  const announce = (hint) => {
    if (worthAnnouncing(hint)) handler.postMessage(hint);
  };

  // A link is announced before the page's own listeners run, so that it is known even when
  // they stop the click from travelling further; if they prevent the default action, it is
  // withdrawn once the click has passed them all, before the link would be followed.
  let pending = null;
  const settle = (event) => {
    stopListening('click', settle);
    const announced = pending;
    pending = null;
    if (announced && announced.event === event && event.defaultPrevented) {
      handler.postMessage(Object.assign({}, announced.hint, {withdrawn: true}));
    }
  };
  listen('click', (event) => {
    if (event.defaultPrevented) return;
    const link = event.composedPath().find(
        (node) => (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) && has(node, 'href'));
    if (!link) return;
    const hint = {
      frame: frameFor(has(link, 'target') ? attribute(link, 'target') : null),
      url: link.href,
      method: 'GET'
    };
    if (has(link, 'download')) hint.download = true;
    announce(hint);
    stopListening('click', settle);
    pending = worthAnnouncing(hint) ? {event, hint} : null;
    // Added while the click is under way, it runs after every listener already there.
    if (pending) listen('click', settle);
  }, true);

  // A form is announced when its fields are gathered, which happens only for a submission
  // that goes ahead, also one started by the form's submit(); a button may name its own
  // address, method and target.
  let submitted = null;
  listen('submit', (event) => {
    submitted = event;
  }, true);
  listen('formdata', (event) => {
    const form = event.target;
    if (!(form instanceof HTMLFormElement)) return;
    // The button counts only for the submission its submit event started: that event is
    // over and went ahead. A submit() called while it was under way sends without it.
    const wentAhead =
        submitted && submitted.target === form && submitted.eventPhase === Event.NONE && !submitted.defaultPrevented;
    const started = wentAhead ? submitted : null;
    submitted = null;
    const button = started && started.submitter;
    const own = (name, buttonName) => {
      if (button && has(button, buttonName)) return attribute(button, buttonName);
      return has(form, name) ? attribute(form, name) : null;
    };
    const method = (own('method', 'formmethod') || 'get').trim().toLowerCase();
    if (method === 'dialog') return;
    const action = own('action', 'formaction') || '';
    let url;
    try {
      url = new URL(action === '' ? documentUrl() : action, baseUrl());
    } catch (e) {
      return;
    }
    const get = method !== 'post';
    if (get) url.search = '';
    announce(
        {frame: frameFor(own('target', 'formtarget')), url: url.href, method: get ? 'GET' : 'POST', anyQuery: get});
  }, true);
})();
