// Runs in the page's world in every frame, with $channel$ and $event$ filled in: hands each body
// posted the usual way to the relay of the application's world.
(() => {
  const post = (body) => {
    document.dispatchEvent(new CustomEvent($event$, {detail: body}));
  };
  const webkit = window.webkit || {};
  const handlers = webkit.messageHandlers || {};
  Object.defineProperty(handlers, $channel$, {value: Object.freeze({postMessage: post}), enumerable: true});
  if (!webkit.messageHandlers) Object.defineProperty(webkit, 'messageHandlers', {value: handlers});
  if (!window.webkit) Object.defineProperty(window, 'webkit', {value: webkit, configurable: true});
})();
