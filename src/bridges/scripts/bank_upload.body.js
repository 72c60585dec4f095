// The body of the async function that posts one batch of bank records, with $meta$, $header$ and
// $endpoint$ filled in. The batch comes as the argument "body", never in the text, so nothing of
// an export can become script. A failed batch counts nothing: an answer that is not JSON reads as
// 0, whatever its status. Only numbers come back: the service's answer is read in the page, and
// what the application takes in from it stays two numbers however long the answer.
const m = document.querySelector('meta[name=' + $meta$ + ']');
const r = await fetch($endpoint$, {
  method: 'POST',
  credentials: 'same-origin',
  headers: {'content-type': 'application/json', [$header$]: m ? m.content : ''},
  body,
});
const j = await r.json().catch(() => ({}));
const n = (v) => typeof v === 'number' ? v : 0;
return [n(j.received), n(j.matched)];
