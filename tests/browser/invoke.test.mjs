// Calls from page to host and back over both routes, through the real transport and dispatcher.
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

test('invoke resolves and rejects via the endpoint, after a CORS preflight', kLimit, async () => {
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
  assert.deepEqual(requests.slice(0, 2), [`OPTIONS ${kEcho}`, `POST ${kEcho}`]);
  assert.ok(requests.includes('POST /open_mini_window'));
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
  assert.deepEqual((await endpointRequests(harness)).filter((r) => r.startsWith('POST')), [
    `POST ${kEcho}`,
  ]);
  assert.deepEqual(view.consoleMessages.filter((m) => m.type === 'warning'), []);
});

test('when a CSP blocks the endpoint, calls go by posted message', kLimit, async () => {
  const csp = encodeURIComponent("connect-src 'self'");
  const view = await harness.openPage({ path: `blank.html?csp=${csp}` });
  const fallbackWarnings = () =>
    view.consoleMessages.filter((m) => m.type === 'warning' && /posted-message/.test(m.text));
  assert.deepEqual(await view.invoke('plugin:test|echo', { first: true }), {
    ok: true,
    value: { first: true },
  });
  assert.equal(fallbackWarnings().length, 1);

  assert.deepEqual(await view.invoke('plugin:test|fail', 'by message'), {
    ok: false,
    value: 'by message',
  });
  // The page says the endpoint is blocked, so even a large result comes back directly, not
  // through a fetch the policy would block too.
  const large = await view.invoke('plugin:test|json_of_length', { length: 20000 });
  assert.equal(large.ok, true);
  assert.equal(JSON.stringify(large.value).length, 20000);
  assert.equal(fallbackWarnings().length, 1);
  assert.deepEqual(await endpointRequests(harness), []);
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
