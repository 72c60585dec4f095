// Runs in the application's world in every frame, with $channel$, $limit$ and $event$ filled in.
// The body travels as its JSON text, measured here in the page's own process: a body longer than
// the limit goes no further than its length, so the application never takes in more than that.
(() => {
  const handler = window.webkit.messageHandlers[$channel$];
  const limit = $limit$;
  const stringify = JSON.stringify;
  document.addEventListener($event$, (event) => {
    let text;
    try {
      text = stringify(event.detail);
    } catch (e) {
      text = undefined;
    }
    const size = typeof text === 'string' ? text.length : 0;
    const envelope = {host: location.hostname, size};
    if (typeof text === 'string' && (limit === 0 || size <= limit)) envelope.body = text;
    handler.postMessage(envelope);
  }, true);
})();
