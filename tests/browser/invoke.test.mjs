// Calls from page to host and back over every route, through the real transport and
// dispatcher. Run once as the endpoint route's tests and once with TARNWICK_BROWSER_ROUTE=reply,
// where small calls go through the reply handler (the web view answers script messages).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { endpointRequests, kLimit, startHarness, waitFor } from './harness.mjs';

let harness;
before(async () => {
  harness = await startHarness();
});
after(async () => {
  await harness?.close();
});

const kEcho = '/plugin%3Atest%7Cecho';

test('invoke resolves and rejects on the route the web view offers', kLimit, async () => {
  const view = await harness.openPage();
  assert.deepEqual(await view.invoke('plugin:test|echo', { text: '台股到價提醒', n: [1, null] }), {
    ok: true,
    value: { text: '台股到價提醒', n: [1, null] },
  });
  assert.deepEqual(await view.invoke('plugin:test|fail', 'boom'), { ok: false, value: 'boom' });
  assert.deepEqual(await view.invoke('open_mini_window'), { ok: true, value: null });
  assert.deepEqual(await view.invoke('no_such_command'), {
    ok: false,
    value: 'Command no_such_command not found',
  });
  assert.deepEqual(await view.invoke('plugin:test|not_granted'), {
    ok: false,
    value: 'Command plugin:test|not_granted not allowed by ACL',
  });
  const requests = await endpointRequests(harness);
  if (harness.route === 'reply') {
    assert.deepEqual(requests, []);  // every one was small: all went through the reply handler
  } else {
    assert.deepEqual(requests.slice(0, 2), [`OPTIONS ${kEcho}`, `POST ${kEcho}`]);
    assert.ok(requests.includes('POST /open_mini_window'));
  }
});

test('raw bytes and large bodies take the endpoint; byte arrays are written fast', kLimit,
  async () => {
    const view = await harness.openPage();
    const results = await view.page.evaluate(async () => {
      const bridge = window.__TARNWICK_BRIDGE__;
      const big = new Uint8Array(70000).map((_, i) => (i * 7) % 256);
      const mark = '\u0000tarnwick-byte-array\u0000';
      const echoed = await bridge.invoke('plugin:test|echo', {
        big, small: new Uint8Array([3]), text: '台股 "到價"', edges: new Uint8Array([0, 9, 10, 99, 100, 255]),
      });
      // A page string equal to the writer's mark is written as the string it is.
      const marked = await bridge.invoke('plugin:test|echo', { mark, big: big.subarray(0, 300) });
      const bytes = await bridge.invoke('plugin:test|bytes_of_length', { length: 5 });
      const raw = await bridge.invoke('plugin:test|echo', big.subarray(0, 4));
      return {
        bigSame: echoed.big.length === big.length && echoed.big.every((v, i) => v === big[i]),
        small: echoed.small,
        text: echoed.text,
        edges: echoed.edges,
        marked: marked.mark === mark && marked.big.length === 300 && marked.big[299] === big[299],
        bytes: bytes instanceof ArrayBuffer ? bytes.byteLength : String(bytes),
        raw: raw instanceof ArrayBuffer ? [...new Uint8Array(raw)] : String(raw),
      };
    });
    assert.deepEqual(results, {
      bigSame: true, small: [3], text: '台股 "到價"', edges: [0, 9, 10, 99, 100, 255], marked: true,
      bytes: 5, raw: [0, 7, 14, 21],
    });
    const posts = (await endpointRequests(harness)).filter((r) => r.startsWith('POST'));
    if (harness.route === 'reply') {
      // The 70000-byte array's text is over the reply handler's limit; bytes come by one fetch.
      assert.deepEqual(posts, [
        `POST ${kEcho}`,
        'POST /plugin%3A__channel__%7Cfetch',
        `POST ${kEcho}`,
      ]);
    } else {
      assert.equal(posts.length, 4);
    }
  });

test('payloads are serialised as JSON or sent as raw bytes', kLimit, async () => {
  const view = await harness.openPage();
  const json = await view.page.evaluate(() => {
    const bridge = window.__TARNWICK_BRIDGE__;
    return bridge.invoke('plugin:test|echo', {
      map: new Map([['a', 1]]),
      bytes: new Uint8Array([1, 2, 255]),
      buffer: new Uint8Array([7, 8]).buffer,
      hooked: { __toBridge__: () => 'from the hook' },
      nested: [{ deeper: new Map([['b', true]]) }],
    });
  });
  assert.deepEqual(json, {
    map: { a: 1 },
    bytes: [1, 2, 255],
    buffer: [7, 8],
    hooked: 'from the hook',
    nested: [{ deeper: { b: true } }],
  });
  // The default payload, also when the page has hooked what writes every object.
  const defaults = await view.page.evaluate(async () => {
    const bridge = window.__TARNWICK_BRIDGE__;
    const plain = await bridge.invoke('plugin:test|echo');
    const hooked = [];
    for (const name of ['toJSON', '__toBridge__']) {
      Object.defineProperty(Object.prototype, name, { value: () => `by ${name}`, configurable: true });
      try {
        hooked.push(await bridge.invoke('plugin:test|echo'));
      } finally {
        delete Object.prototype[name];
      }
    }
    return { plain, hooked };
  });
  assert.deepEqual(defaults, { plain: {}, hooked: ['by toJSON', 'by __toBridge__'] });
  const rawBack = await view.page.evaluate(async () => {
    const value = await window.__TARNWICK_BRIDGE__.invoke(
      'plugin:test|echo', new Uint8Array([0, 1, 254]));
    return value instanceof ArrayBuffer ? [...new Uint8Array(value)] : value;
  });
  assert.deepEqual(rawBack, [0, 1, 254]);
});

test('the bridge headers override same-named caller headers; others pass', kLimit, async () => {
  const view = await harness.openPage();
  const { ok, value } = await view.invoke('plugin:test|headers', {}, {
    headers: { 'X-Extra': 'yes', 'Tarnwick-Callback-Id': '1', 'Content-Type': 'text/plain' },
  });
  assert.equal(ok, true);
  assert.equal(value['x-extra'], 'yes');
  if (harness.route === 'reply') {
    // A message carries the caller's headers only, without those the bridge sets itself.
    assert.deepEqual(value, { 'x-extra': 'yes' });
    return;
  }
  assert.match(value['tarnwick-callback-id'], /^\d+$/);
  assert.notEqual(value['tarnwick-callback-id'], '1');
  assert.match(value['tarnwick-error-id'], /^\d+$/);
  assert.equal(value['content-type'], 'application/json');
  assert.equal(value.origin, harness.origin);
});

test('a page of another origin is refused', kLimit, async () => {
  const view = await harness.openPage({ origin: `http://localhost:${harness.pagePort}` });
  assert.deepEqual(await view.invoke('plugin:test|echo', 1), {
    ok: false,
    value: 'Command plugin:test|echo not allowed by ACL',
  });
});

test('a call with a wrong invoke key never settles', kLimit, async () => {
  const view = await harness.openPage({ key: 'ffffffffffffffffffffffffffffffff' });
  const outcome = await view.page.evaluate(() => Promise.race([
    window.__TARNWICK_BRIDGE__.invoke('plugin:test|echo', 1)
      .then(() => 'resolved', () => 'rejected'),
    new Promise((resolve) => setTimeout(() => resolve('pending'), 1000)),
  ]));
  assert.equal(outcome, 'pending');
  assert.deepEqual((await endpointRequests(harness)).filter((r) => r.startsWith('POST')),
    harness.route === 'reply' ? [] : [`POST ${kEcho}`]);
  assert.deepEqual(view.consoleMessages.filter((m) => m.type === 'warning'), []);
});

test('when a CSP blocks the endpoint, calls go by posted message', kLimit, async () => {
  const csp = encodeURIComponent("connect-src 'self'");
  const view = await harness.openPage({ path: `blank.html?csp=${csp}` });
  const fallbackWarnings = () =>
    view.consoleMessages.filter((m) => m.type === 'warning' && /posted-message/.test(m.text));
  // The reply handler does not go through the endpoint: the policy does not touch it.
  const warningsAfterFallback = harness.route === 'reply' ? 0 : 1;
  assert.deepEqual(await view.invoke('plugin:test|echo', { first: true }), {
    ok: true,
    value: { first: true },
  });
  assert.equal(fallbackWarnings().length, warningsAfterFallback);

  assert.deepEqual(await view.invoke('plugin:test|fail', 'by message'), {
    ok: false,
    value: 'by message',
  });
  // The page says the endpoint is blocked, so even a large result comes back directly, not
  // through a fetch the policy would block too.
  const large = await view.invoke('plugin:test|json_of_length', { length: 20000 });
  assert.equal(large.ok, true);
  assert.equal(JSON.stringify(large.value).length, 20000);
  assert.equal(fallbackWarnings().length, warningsAfterFallback);
  assert.deepEqual(await endpointRequests(harness), []);

  // A long byte array is posted as text too (on the reply route, once the endpoint failed).
  const echoed = await view.page.evaluate(async () => {
    const big = new Uint8Array(70000).map((_, i) => (i * 7) % 256);
    const back = await window.__TARNWICK_BRIDGE__.invoke('plugin:test|echo', { big, text: '台股' });
    return back.text === '台股' && back.big.length === big.length &&
      back.big.every((v, i) => v === big[i]);
  });
  assert.equal(echoed, true);
});

test('events reach listeners until they are unregistered', kLimit, async () => {
  const view = await harness.openPage();
  const ids = await view.page.evaluate(async () => {
    const bridge = window.__TARNWICK_BRIDGE__;
    window.heard = [];
    const listen = (name) => bridge.invoke('plugin:event|listen', {
      event: 'price-alert',
      target: { kind: 'Any' },
      handler: bridge.transformCallback((record) => {
        window.heard.push({ name, ...record });
      }),
    });
    return [await listen('a'), await listen('b')];
  });
  await view.invoke('plugin:event|emit', { event: 'price-alert', payload: { price: 612.5 } });
  await waitFor(() => view.page.evaluate(() => window.heard.length === 2), 5000, 'delivery');
  const heard = await view.page.evaluate(() => window.heard);
  assert.deepEqual(heard, [
    { name: 'a', event: 'price-alert', payload: { price: 612.5 }, id: ids[0] },
    { name: 'b', event: 'price-alert', payload: { price: 612.5 }, id: ids[1] },
  ]);

  await view.page.evaluate(
    (id) => window.__TARNWICK_EVENTS__.unregisterListener('price-alert', id),
    ids[0],
  );
  await view.invoke('plugin:event|emit', { event: 'price-alert', payload: 2 });
  await waitFor(() => view.page.evaluate(() => window.heard.length >= 3), 5000, 'delivery');
  await sleep(100);
  assert.deepEqual((await view.page.evaluate(() => window.heard)).slice(2), [
    { name: 'b', event: 'price-alert', payload: 2, id: ids[1] },
  ]);
});
