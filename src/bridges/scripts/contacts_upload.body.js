// The body of the async function that posts one batch of contacts, with $meta$, $header$ and
// $endpoint$ filled in. The batch comes as the argument "body", never in the text. Only a number
// comes back, however long the service's answer that the page read.
const m = document.querySelector('meta[name=' + $meta$ + ']');
const r = await fetch($endpoint$, {
  method: 'POST',
  credentials: 'same-origin',
  headers: {'content-type': 'application/json', [$header$]: m ? m.content : ''},
  body,
});
const j = await r.json().catch(() => ({}));
return typeof j.imported === 'number' ? j.imported : 0;
